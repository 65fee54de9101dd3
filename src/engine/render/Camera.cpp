/*
 * Converts points between world, view, viewport and pixel space for one camera, computing
 * everything on demand from the owner's transform and the camera's settings. TargetSize() feeds
 * PixelRect(), which feeds Aspect(), and that shapes the projection used in both directions.
 * Nothing is cached, so a changed transform or target shows up in the next call.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
  const SceneObject& o = Owner();
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), o.Position()) * glm::toMat4(o.Rotation());
  // The object's +z is forward, GL's view space looks along -z: mirror z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // Written as a negated test so that NaN is replaced too, along with zero and negative aspects.
  if (!(aspect > 0.0f))
    aspect = 1.0f;
  if (orthographic_) {
    // The size is half the height: size 5 at aspect 2 shows a box 20 metres wide and 10 high.
    const float h = orthographicSize_, w = h * aspect;
    return glm::ortho(-w, w, -h, h, near_, far_);
  }
  return glm::perspective(glm::radians(fieldOfView_), aspect, near_, far_);
}

glm::ivec2 Camera::TargetSize() const {
  if (target_)
    return {target_->Width(), target_->Height()};
  if (const Screen* screen = World().GetSystem<Screen>())
    return {screen->Width(), screen->Height()};
  return {Screen::kDefaultWidth, Screen::kDefaultHeight};
}

Rect Camera::PixelRect(int targetWidth, int targetHeight) const {
  const float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
  return Rect{rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

Rect Camera::PixelRect() const {
  const glm::ivec2 size = TargetSize();
  return PixelRect(size.x, size.y);
}

float Camera::Aspect() const {
  const Rect r = PixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(Aspect()) * view;
  // In perspective w is the view depth, zero for a point level with the camera; the tiny value
  // keeps the division finite. Behind the camera w is negative and x and y come out mirrored, so
  // check the sign of z.
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const Rect r = PixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& pixelAndDistance) const {
  const Ray ray = ScreenPointToRay({pixelAndDistance.x, pixelAndDistance.y});
  // The ray starts on the near plane; each metre along it gains `along` metres of view depth.
  const float along = glm::dot(ray.direction, Owner().Forward());
  if (along <= 0.0f)
    return ray.origin;
  // With near 0.3, z 10 and `along` 0.97, the step is 9.7 / 0.97 = 10 metres.
  return ray.origin + ray.direction * ((pixelAndDistance.z - near_) / along);
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
  const Rect r = PixelRect();
  // Pixels to -1..1: x 200 in a viewport 800 wide starting at 0 gives -0.5.
  const float nx = r.width > 0.0f ? (pixel.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
  const float ny = r.height > 0.0f ? (pixel.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
  const glm::mat4 inv = glm::inverse(ProjectionMatrix(Aspect()) * ViewMatrix());
  glm::vec4 nearPoint = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
  glm::vec4 farPoint = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
  // The inverse projection leaves a w other than 1, so both points need dividing before they can
  // be subtracted.
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return Ray{glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

}  // namespace engine
