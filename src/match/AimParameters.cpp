#include "match/AimParameters.h"

#include <algorithm>
#include <cmath>

#include "economy/BallCharacteristics.h"

namespace bocce {
namespace {

// The distance at which the spread and the speed reach their far values.
constexpr float kFarDistance = 12.5f;
// How much the spread and the time factor change between a near and a far aim, each way.
constexpr float kDistanceSwing = 0.2f;

}  // namespace

AimParameters AimParameters::Compute(const BallCharacteristics& c, const glm::vec3& forcePosition,
                                     bool lobThrow, bool focusAim, bool steadyAim) {
  AimParameters p;
  const float plainAccuracy = lobThrow ? c.LobAimAccuracy() : c.TossAimAccuracy();
  const float focusAccuracy = lobThrow ? c.FocusLobAimAccuracy() : c.FocusTossAimAccuracy();
  p.accuracy = focusAim ? focusAccuracy : plainAccuracy;
  if (lobThrow) {
    p.speed = steadyAim ? c.SteadyLobAimSpeed() : c.LobAimSpeed();
  } else {
    p.speed = steadyAim ? c.SteadyTossAimSpeed() : c.TossAimSpeed();
  }
  p.distanceFactor = std::clamp(std::fabs(forcePosition.z) / kFarDistance, 0.0f, 1.0f);
  const float m = p.distanceFactor;
  // Linear interpolations from the near value at m = 0 to the far value at m = 1.
  p.radius = (p.accuracy - kDistanceSwing) + 2.0f * kDistanceSwing * m;
  p.timeFactor = (p.speed + kDistanceSwing) - 2.0f * kDistanceSwing * m;
  // Every set's focused spread is above 0; a zero one would give no ratio, so it counts as none.
  p.focusRatio = (focusAim && focusAccuracy > 0.0f) ? plainAccuracy / focusAccuracy : 1.0f;
  return p;
}

}  // namespace bocce
