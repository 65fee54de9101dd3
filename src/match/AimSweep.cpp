#include "match/AimSweep.h"

#include <algorithm>
#include <cmath>

namespace bocce {

float AimSweep::Phase(double time, float sweepSeconds) {
  if (!(sweepSeconds > 0.0f))
    return 0.5f;
  // Ping-pong over a length of 1: up from 0 to 1, down to 0, and again.
  const double cycle = time / static_cast<double>(sweepSeconds);
  const double repeated = cycle - 2.0 * std::floor(cycle / 2.0);
  const float x = static_cast<float>(1.0 - std::fabs(repeated - 1.0));
  // Smooth step from 0 to 1.
  const float s = std::clamp(x, 0.0f, 1.0f);
  return s * s * (3.0f - 2.0f * s);
}

float AimSweep::InverseLerp(float from, float to, float value) {
  if (from == to)
    return 0.5f;
  return std::clamp((value - from) / (to - from), 0.0f, 1.0f);
}

glm::vec3 AimSweep::AimFrom(const glm::vec3& forcePosition, float radius, float u, float v) {
  return glm::vec3(forcePosition.x - (2.0f * radius * u - radius), forcePosition.y,
                   forcePosition.z + (2.0f * radius * v - radius));
}

}  // namespace bocce
