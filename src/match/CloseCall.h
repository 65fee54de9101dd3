#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "services/BallOwner.h"

namespace bocce {

class Ball;

// A round that ends too close to judge by eye: the nearest ball of each side lies within
// kMaxDifference of the other's distance to the little ball. The distances are the referee's own
// (centre to centre, as it ranks the balls), so the nearer one here is always the side that
// scores.
class CloseCall {
 public:
  // Two centimetres: about what a player can no longer tell from the throwing end.
  static constexpr float kMaxDifference = 0.02f;

  // Where one ball lies, and whose it is.
  struct Lie {
    BallOwner owner = BallOwner::None;
    glm::vec3 position{0.0f};
  };
  struct Measure {
    // Indices into the lies given, and the distances in metres.
    std::size_t server = 0;
    std::size_t client = 0;
    float serverDistance = 0.0f;
    float clientDistance = 0.0f;
  };

  CloseCall() = delete;

  // The nearest ball of each side, when both sides have one and their distances differ by no more
  // than kMaxDifference; nothing otherwise. Lies with no owner are not counted.
  static std::optional<Measure> Judge(const std::vector<Lie>& lies, const glm::vec3& littleBall);
  // The same over balls in play (the little ball among them is left out).
  static std::optional<Measure> Judge(const std::vector<Ball*>& balls, const Ball* littleBall);
  // Whole millimetres, rounded to the nearest.
  static int Millimetres(float metres);
};

}  // namespace bocce
