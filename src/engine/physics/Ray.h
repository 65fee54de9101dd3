#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A half line in world space. The direction need not be of unit length; distances along the
// ray are always in metres.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 GetPoint(float distance) const { return origin + glm::normalize(direction) * distance; }
};

}  // namespace engine
