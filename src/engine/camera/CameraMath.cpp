#include "engine/camera/CameraMath.h"

#include <algorithm>
#include <cmath>
#include <glm/mat3x3.hpp>

namespace engine {

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up, const glm::quat& fallback) {
  const float length = glm::length(forward);
  if (!(length > 1e-6f))
    return fallback;
  const glm::vec3 f = forward / length;
  glm::vec3 u = up;
  if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f)
    u = glm::vec3(0, 0, 1);
  const glm::vec3 r = glm::normalize(glm::cross(u, f));
  const glm::vec3 v = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, v, f)));
}

float NarrowHalfAngle(float verticalFovDegrees, float aspect) {
  const float vertical = glm::radians(std::clamp(verticalFovDegrees, 1.0f, 179.0f)) * 0.5f;
  if (!(aspect > 0.0f) || aspect >= 1.0f)
    return vertical;
  return std::atan(std::tan(vertical) * aspect);
}

float FitDistance(float radius, float verticalFovDegrees, float aspect, float fill) {
  if (!(radius > 0.0f))
    return 0.0f;
  fill = std::clamp(fill, 0.01f, 1.0f);
  // The sphere's silhouette reaches tan(a) = fill * tan(half angle) on the image plane, and a
  // sphere seen from distance d subtends sin(a) = r / d.
  const float a = std::atan(fill * std::tan(NarrowHalfAngle(verticalFovDegrees, aspect)));
  return radius / std::sin(a);
}

float DampFactor(float seconds, float deltaTime) {
  if (!(seconds > 0.0f))
    return 1.0f;
  if (!(deltaTime > 0.0f))
    return 0.0f;
  // 0.01^(dt / seconds): what is left of the gap after dt.
  return 1.0f - std::pow(0.01f, deltaTime / seconds);
}

}  // namespace engine
