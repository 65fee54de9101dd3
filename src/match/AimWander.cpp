#include "match/AimWander.h"

#include <glm/geometric.hpp>

namespace bocce {

glm::vec3 AimWander::Step(const glm::vec3& forcePosition, float radius, float sweepSeconds, float deltaTime,
                          const UnitCircleDraw& draw) {
  // A zero previous point means this court has not aimed yet: start on the force position, with
  // a new target drawn below.
  if (aimPositionPrev_ == glm::vec3(0.0f)) {
    aimPositionPrev_ = forcePosition;
    aimPositionNew_ = forcePosition;
    forcePositionPrev_ = forcePosition;
    t_ = 1.0f;
  }
  // The player moved the chosen point: the whole segment moves with it.
  const glm::vec3 delta = forcePositionPrev_ - forcePosition;
  aimPositionPrev_ -= delta;
  aimPositionNew_ -= delta;

  const float distance = glm::distance(aimPositionPrev_, aimPositionNew_);
  glm::vec3 aim;
  bool arrived = true;
  if (sweepSeconds != 0.0f && distance != 0.0f) {
    // One metre per sweepSeconds, whatever the segment's length. Unclamped: on the frame it
    // arrives the point may pass the target by less than one frame's travel.
    t_ += deltaTime / (sweepSeconds * distance);
    aim = aimPositionPrev_ + (aimPositionNew_ - aimPositionPrev_) * t_;
    arrived = t_ >= 1.0f;
  } else {
    t_ = 1.0f;
    aim = forcePosition;
  }
  if (arrived) {
    // Two independent draws: x from the first, z from the second's y.
    aimPositionPrev_ = aimPositionNew_;
    const glm::vec2 p1 = draw();
    const glm::vec2 p2 = draw();
    randomInsideUnitCircle_ = glm::vec3(radius * p1.x, 0.0f, radius * p2.y);
    aimPositionNew_ = forcePosition + randomInsideUnitCircle_;
    t_ = 0.0f;
  }
  forcePositionPrev_ = forcePosition;
  return aim;
}

}  // namespace bocce
