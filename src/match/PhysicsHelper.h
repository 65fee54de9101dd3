#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace bocce {

// The two computations behind a thrown ball: the launch velocity of a lob and the points of the
// arc drawn as a lob preview. World space, metres, y up.
class PhysicsHelper {
 public:
  // A launch at 45 degrees of elevation toward the target with the speed sqrt(g (H + dy)), H the
  // horizontal distance: the exact range formula on flat ground and its first-order form for a
  // small height difference. g is the magnitude of the physics world's gravity.
  static glm::vec3 CalculateBestThrowSpeed(const glm::vec3& origin, const glm::vec3& target);
  static glm::vec3 CalculateBestThrowSpeed(const glm::vec3& origin, const glm::vec3& target, float gravity);

  // `pointCount` points of a drawn arc (not a physical one): for i = 1..n, t = i / n, the point
  // between the ends at t, lifted to the absolute height 2 sin(pi t). The start is not included.
  static void GetTrajectoryPoints(const glm::vec3& initialPosition, const glm::vec3& targetPosition,
                                  int pointCount, std::vector<glm::vec3>& positions);

  // The magnitude of the current physics world's gravity (9.81 when there is no world).
  static float GravityMagnitude();
};

}  // namespace bocce
