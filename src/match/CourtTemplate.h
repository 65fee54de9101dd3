#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Runtime;
}

namespace bocce {

// The templates of the first court and its balls, for the match scene and the headless tests:
//   "BocceCourt"  the colliders of the court (ground tagged "PlayGround", out strips tagged "Out",
//                 a lower surround that catches balls leaving the playground), the ball stands
//                 and the PlayGround;
//   "Ball"        a regular ball, kinematic until it is thrown, with its lob valid line;
//   "LittleBall"  the little target ball;
// and the template of the regular ball's lob valid line mark.
// The court is only its physics and its markers; its look is the map's.
class CourtTemplate {
 public:
  static constexpr const char* kCourt = "BocceCourt";
  static constexpr const char* kBall = "Ball";
  static constexpr const char* kLittleBall = "LittleBall";

  // Real bocce balls: a regular ball of about 107 mm weighs 0.9 to 1 kg and the 40 mm little ball
  // about 60 g. Ours are 100 mm and 40 mm; the masses stay the real ones, since what a collision
  // feels is their ratio (about 15 to 1).
  static constexpr float kBallMass = 0.9f;
  static constexpr float kLittleBallMass = 0.06f;

  // Court geometry (metres; the surface is at y = 0). The ground covers x -2..2 and z -13.25..13.25:
  // the legal area, the throwing end and, by the 180-degree symmetry, both. The out strips fill
  // the rest of the whole playground (x to +-2.25, z to +-14).
  static constexpr float kHalfWidth = 2.0f;
  static constexpr float kHalfLength = 13.25f;
  static constexpr float kOutHalfWidth = 2.25f;
  static constexpr float kOutHalfLength = 14.0f;
  // Stand markers: four per side at each end, beside the court and outside the whole playground.
  static constexpr float kStandX = 2.6f;
  static constexpr float kStandFirstZ = 7.0f;
  static constexpr float kStandSpacing = 0.3f;
  static constexpr int kStandsPerSet = 4;

  // Registers the templates (replacing earlier ones of the same names).
  static void Register(engine::Runtime& runtime);
};

}  // namespace bocce
