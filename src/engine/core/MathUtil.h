#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace engine {

// Euler angles in degrees, applied about z, then x, then y (roll, pitch, yaw), with y up.
glm::quat EulerToQuat(const glm::vec3& degrees);
// The inverse of EulerToQuat, each angle in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& rotation);

// Linear interpolation with t clamped to [0, 1].
glm::vec3 LerpClamped(const glm::vec3& a, const glm::vec3& b, float t);
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
glm::quat NlerpClamped(const glm::quat& a, const glm::quat& b, float t);

// a + b, held at the ends of the 32-bit range instead of wrapping round to the other end.
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace engine
