#include "engine/render/LineRenderer.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

glm::vec4 Mix(const Color& a, const Color& b, float t) {
  const Color c = Color::Lerp(a, b, t);
  return {c.r, c.g, c.b, c.a};
}

// A unit vector perpendicular to both the line's direction and the view, or any perpendicular
// of the direction when the line points straight at the eye.
glm::vec3 Side(const glm::vec3& direction, const glm::vec3& toEye) {
  glm::vec3 side = glm::cross(direction, toEye);
  float len = glm::length(side);
  if (len < 1e-6f) {
    side = glm::cross(direction, std::fabs(direction.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
    len = glm::length(side);
  }
  return len > 0.0f ? side / len : glm::vec3(1, 0, 0);
}

}  // namespace

void LineRenderer::BuildGeometry(const glm::vec3& eye, std::vector<ColorVertex>& out) const {
  const std::size_t n = points_.size();
  if (n < 2)
    return;
  std::vector<glm::vec3> p(n);
  const glm::mat4 toWorld = worldSpace_ ? glm::mat4(1.0f) : Owner().LocalToWorldMatrix();
  for (std::size_t i = 0; i < n; ++i)
    p[i] = glm::vec3(toWorld * glm::vec4(points_[i], 1.0f));

  std::vector<float> along(n, 0.0f);  // metres from the first point
  for (std::size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + glm::length(p[i] - p[i - 1]);
  const float total = along.back();

  // One side vector per point, from the mean direction of its two segments, so that
  // neighbouring segments meet without a gap.
  std::vector<glm::vec3> side(n);
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 dir = p[std::min(i + 1, n - 1)] - p[i == 0 ? 0 : i - 1];
    const float len = glm::length(dir);
    dir = len > 0.0f ? dir / len : glm::vec3(0, 0, 1);
    side[i] = Side(dir, eye - p[i]);
  }

  auto t = [&](std::size_t i) {
    return total > 0.0f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float t0 = t(i), t1 = t(i + 1);
    const float u0 = textureMode_ == TextureMode::Stretch ? t0 : 0.0f;
    const float u1 = textureMode_ == TextureMode::Stretch ? t1 : 1.0f;
    const float w0 = 0.5f * (startWidth_ + (endWidth_ - startWidth_) * t0);
    const float w1 = 0.5f * (startWidth_ + (endWidth_ - startWidth_) * t1);
    const glm::vec4 c0 = Mix(startColor_, endColor_, t0), c1 = Mix(startColor_, endColor_, t1);
    const ColorVertex a{p[i] - side[i] * w0, {u0, 0.0f}, c0};
    const ColorVertex b{p[i] + side[i] * w0, {u0, 1.0f}, c0};
    const ColorVertex c{p[i + 1] - side[i + 1] * w1, {u1, 0.0f}, c1};
    const ColorVertex d{p[i + 1] + side[i + 1] * w1, {u1, 1.0f}, c1};
    out.insert(out.end(), {a, c, d, a, d, b});
  }
}

}  // namespace engine
