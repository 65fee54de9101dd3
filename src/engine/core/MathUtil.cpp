/*
 * Converts between Euler angles and quaternions and blends vectors and rotations. Both conversions
 * rest on the same order, Ry * Rx * Rz, so a change to one needs the matching change in the other.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign: -30 stays -30 and becomes 330 here.
  if (d < 0.0f)
    d += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
  if (d >= 360.0f)
    d -= 360.0f;
  return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
  // R = Ry * Rx * Rz; glm matrices are column-major, m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float r12 = m[2][1];
  // This element is -sin(x); rounding could push it just past 1, where asin gives NaN.
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 LerpClamped(const glm::vec3& a, const glm::vec3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

glm::quat NlerpClamped(const glm::quat& a, const glm::quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  glm::quat to = b;
  // q and -q are the same rotation; flipping the sign takes the shorter arc.
  if (glm::dot(a, b) < 0.0f)
    to = -b;
  const glm::quat q = a * (1.0f - t) + to * t;
  const float len = glm::length(q);
  return len > 0.0f ? q / len : glm::quat(1, 0, 0, 0);
}

}  // namespace engine
