#pragma once

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace engine {

// An axis-aligned box in metres. An empty box (no point added) has min above max.
struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};

  bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return IsEmpty() ? glm::vec3(0.0f) : max - min; }

  void Encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& other) {
    if (other.IsEmpty())
      return;
    Encapsulate(other.min);
    Encapsulate(other.max);
  }

  // The box around this box after a transform (the eight corners transformed).
  Bounds Transformed(const glm::mat4& m) const {
    Bounds out;
    if (IsEmpty())
      return out;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
      out.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
  }
};

}  // namespace engine
