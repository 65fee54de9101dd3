#include "match/PhysicsHelper.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace bocce {

glm::vec3 PhysicsHelper::CalculateBestThrowSpeed(const glm::vec3& origin, const glm::vec3& target) {
  return CalculateBestThrowSpeed(origin, target, GravityMagnitude());
}

glm::vec3 PhysicsHelper::CalculateBestThrowSpeed(const glm::vec3& origin, const glm::vec3& target,
                                                 float gravity) {
  const glm::vec3 d = target - origin;
  const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
  const glm::vec3 rising(d.x, horizontal, d.z);
  const float length = glm::length(rising);
  // Callers keep the aim inside the court, away from the thrower; a target straight above or
  // below gives no direction, and a negative H + dy no real speed: no launch then, rather than NaN.
  if (length <= 0.0f)
    return glm::vec3(0.0f);
  const float speed = std::sqrt(std::max(0.0f, gravity * (horizontal + d.y)));
  return rising / length * speed;
}

void PhysicsHelper::GetTrajectoryPoints(const glm::vec3& initialPosition, const glm::vec3& targetPosition,
                                        int pointCount, std::vector<glm::vec3>& positions) {
  positions.assign(static_cast<std::size_t>(std::max(0, pointCount)), glm::vec3(0.0f));
  for (int i = 1; i <= pointCount; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(pointCount);
    const glm::vec3 p = initialPosition + (targetPosition - initialPosition) * t;
    positions[static_cast<std::size_t>(i - 1)] =
        glm::vec3(p.x, 2.0f * std::sin(std::numbers::pi_v<float> * t), p.z);
  }
}

}  // namespace bocce

namespace bocce {

float PhysicsHelper::GravityMagnitude() {
  engine::Runtime* runtime = engine::Runtime::Current();
  const engine::PhysicsWorld* world = runtime ? engine::PhysicsWorld::Of(*runtime) : nullptr;
  return world ? glm::length(world->Gravity()) : 9.81f;
}

}  // namespace bocce
