#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Where a camera is, where it looks (+z of the rotation) and its vertical field of view in degrees.
struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;

  glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }

  // Position and field of view linearly, rotation along the shorter arc; t clamped to [0, 1].
  static CameraPose Lerp(const CameraPose& from, const CameraPose& to, float t);
};

}  // namespace engine
