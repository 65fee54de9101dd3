#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/physics/Ray.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// What a camera clears its viewport to before drawing: the runtime's sky material (a solid
// BackgroundColor() when there is none), a solid colour, only the depth (draws over the
// cameras before it), or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A camera on a scene object; it looks along the object's +z with +x to the right of the picture
// and +y up. Cameras draw in order of Depth() (equal depths in creation order), each into its
// normalised viewport rectangle of the screen, or of its target texture when it has one.
class Camera : public Component {
 public:
  const Rect& ViewportRect() const { return rect_; }
  void SetViewportRect(const Rect& rect) { rect_ = rect; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // Vertical, in degrees.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  const Color& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }
  // Metres along the view direction.
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float metres) { near_ = metres; }
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float metres) { far_ = metres; }
  // Orthographic cameras show a box OrthographicSize() metres high from the centre to the top.
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float metres) { orthographicSize_ = metres; }
  // Null: the camera draws to the screen.
  const RenderTextureHandle& TargetTexture() const { return target_; }
  void SetTargetTexture(RenderTextureHandle target) { target_ = std::move(target); }

  // World to view space (GL convention: the camera looks along view -z); scale is ignored.
  glm::mat4 ViewMatrix() const;
  // View to clip space for a viewport of this width / height.
  glm::mat4 ProjectionMatrix(float aspect) const;

  // The pixel size of what this camera draws to: its target texture, else the runtime's Screen.
  glm::ivec2 TargetSize() const;
  // The viewport rectangle in pixels of a target of that size.
  Rect PixelRect(int targetWidth, int targetHeight) const;
  Rect PixelRect() const;
  float Aspect() const;

  // A world point to target pixels (origin bottom-left, y up); z is the distance in metres in
  // front of the camera (negative behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // A world point to the viewport's 0..1 square; z as above.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The ray from the camera through a target pixel (origin bottom-left), starting on the near plane.
  Ray ScreenPointToRay(const glm::vec2& pixel) const;
  // The world point at target pixel (x, y) and `z` metres in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& pixelAndDistance) const;

 private:
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  float depth_ = 0.0f;
  float fieldOfView_ = 60.0f;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
  float near_ = 0.3f;
  float far_ = 1000.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  RenderTextureHandle target_;
};

}  // namespace engine
