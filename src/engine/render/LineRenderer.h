#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// A vertex of generated unlit geometry (lines, UI): position, texture coordinate, colour.
struct ColorVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

// A strip through a list of points, turned to face the camera, drawn unlit and blended. Width
// and colour go from their start values to their end values along the line's length. With
// TextureMode::RepeatPerSegment the texture spans each segment once (an aim line of dashes);
// with Stretch it spans the whole line once.
class LineRenderer : public Component {
 public:
  enum class TextureMode { Stretch, RepeatPerSegment };

  const std::vector<glm::vec3>& Positions() const { return points_; }
  void SetPositions(std::vector<glm::vec3> points) { points_ = std::move(points); }
  std::size_t PositionCount() const { return points_.size(); }
  // Growing the count repeats the last point (or the origin); shrinking drops the tail.
  void SetPositionCount(std::size_t count) {
    points_.resize(count, points_.empty() ? glm::vec3(0.0f) : points_.back());
  }
  void SetPosition(std::size_t index, const glm::vec3& p) {
    if (index < points_.size())
      points_[index] = p;
  }
  // World points, or points in the object's space (moving with it).
  bool UseWorldSpace() const { return worldSpace_; }
  void SetUseWorldSpace(bool world) { worldSpace_ = world; }

  // Metres.
  float StartWidth() const { return startWidth_; }
  float EndWidth() const { return endWidth_; }
  void SetWidth(float start, float end) {
    startWidth_ = start;
    endWidth_ = end;
  }
  void SetWidth(float width) { SetWidth(width, width); }
  const Color& StartColor() const { return startColor_; }
  const Color& EndColor() const { return endColor_; }
  void SetColors(const Color& start, const Color& end) {
    startColor_ = start;
    endColor_ = end;
  }
  void SetColor(const Color& color) { SetColors(color, color); }

  // Drawn with the "Unlit" shader; its "_Color" and "_MainTex" multiply the line's colour.
  // Without a material the line's own texture (white when null) is used.
  const MaterialHandle& SharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialHandle material) { material_ = std::move(material); }
  const TextureHandle& LineTexture() const { return texture_; }
  void SetLineTexture(TextureHandle texture) { texture_ = std::move(texture); }
  TextureMode GetTextureMode() const { return textureMode_; }
  void SetTextureMode(TextureMode mode) { textureMode_ = mode; }

  // Two triangles per segment, in world space, facing `eye` (a camera position); each segment
  // has vertices of its own so that its texture can restart. Appends to `out` (a triangle list);
  // nothing with fewer than two points.
  void BuildGeometry(const glm::vec3& eye, std::vector<ColorVertex>& out) const;

 private:
  std::vector<glm::vec3> points_;
  bool worldSpace_ = true;
  float startWidth_ = 0.1f;
  float endWidth_ = 0.1f;
  Color startColor_ = Color::White();
  Color endColor_ = Color::White();
  MaterialHandle material_;
  TextureHandle texture_;
  TextureMode textureMode_ = TextureMode::RepeatPerSegment;
};

}  // namespace engine
