#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Euler angles in degrees, applied about z, then x, then y (roll, pitch, yaw), with y up.
glm::quat EulerToQuat(const glm::vec3& degrees);
// The inverse of EulerToQuat, each angle in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& rotation);

// Linear interpolation with t clamped to [0, 1].
glm::vec3 LerpClamped(const glm::vec3& a, const glm::vec3& b, float t);
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
glm::quat NlerpClamped(const glm::quat& a, const glm::quat& b, float t);

}  // namespace engine
