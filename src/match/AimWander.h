#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace bocce {

// The 3D aim's wandering point: it glides at a steady speed from one random target to the next,
// each target within the error radius of the point the player chose, and follows the player
// when that point moves. One Step per frame; the state carries over from one ball to the next.
class AimWander {
 public:
  // A uniform draw inside the unit circle (the engine's generator in the game, fixed in tests).
  using UnitCircleDraw = std::function<glm::vec2()>;

  // One frame of `deltaTime` game seconds. `radius` is the error radius r; `sweepSeconds` is
  // k q, the seconds the point takes per metre (0 holds the point on the force position).
  // Returns this frame's aim point.
  glm::vec3 Step(const glm::vec3& forcePosition, float radius, float sweepSeconds, float deltaTime,
                 const UnitCircleDraw& draw);

  // Back to the state of a new court: the next Step starts on the force position.
  void Reset() { *this = AimWander{}; }

  // Where the point comes from and where it goes, both in world space.
  const glm::vec3& PreviousTarget() const { return aimPositionPrev_; }
  const glm::vec3& Target() const { return aimPositionNew_; }
  // The target's offset from the force position when it was drawn: (r p1.x, 0, r p2.y).
  const glm::vec3& RandomInsideUnitCircle() const { return randomInsideUnitCircle_; }
  // Progress from the previous target to the target, 0..1 (a little over 1 on the frame it
  // arrives).
  float Progress() const { return t_; }

 private:
  glm::vec3 forcePositionPrev_{0.0f};
  glm::vec3 aimPositionPrev_{0.0f};
  glm::vec3 aimPositionNew_{0.0f};
  glm::vec3 randomInsideUnitCircle_{0.0f};
  float t_ = 0.0f;
};

}  // namespace bocce
