#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "match/Player.h"

namespace engine {
class UiBurst;
}

namespace bocce {

// Rewards a won round with a short burst of confetti over the court, and a won match with a
// bigger one from both sides of the screen. It listens to the match's round reports and draws
// through its burst; it changes nothing of the match.
class WinCelebration : public engine::Component {
 public:
  static constexpr int kRoundPieces = 40;
  static constexpr int kMatchPieces = 160;

  // Set by the builder: the burst over the HUD.
  engine::Ref<engine::UiBurst> burst;

  void Start() override;
  void OnDestroy() override;

 private:
  void RoundScored(const Player::RoundReport& report);

  engine::ScopedConnection<const Player::RoundReport&> reports_;
};

}  // namespace bocce
