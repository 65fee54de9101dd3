#pragma once

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"

namespace camera_test {

// Where a world point lands on a pinhole camera at `position` with `rotation` (looking along
// +z, +x right, +y up) and a vertical field of view in degrees: x and y in -1..1 inside the
// picture, z the depth in front of the camera.
inline glm::vec3 Project(const glm::vec3& position, const glm::quat& rotation, float fovDegrees, float aspect,
                         const glm::vec3& world) {
  const glm::vec3 local = glm::inverse(rotation) * (world - position);
  const float tanHalf = std::tan(glm::radians(fovDegrees) * 0.5f);
  return {local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf), local.z};
}

// Degrees between the object's forward axis and the direction to `world`.
inline float DegreesOffAxis(const engine::SceneObject& camera, const glm::vec3& world) {
  const glm::vec3 to = glm::normalize(world - camera.Position());
  return glm::degrees(std::acos(std::clamp(glm::dot(to, camera.Forward()), -1.0f, 1.0f)));
}

}  // namespace camera_test
