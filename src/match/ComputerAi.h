#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <optional>

#include "services/BallOwner.h"
#include "services/GameManager.h"

namespace bocce {

// Chooses the computer opponent's throw: where to aim, whether to lob and whether to use
// backspin. The computer is always the Client side and the human the Server side; the host's
// turn flow calls ComputeForce once the computer's ball is on the throwing spot, waits, and
// throws with the result.
//
// No state of its own. It reads the difficulty from GameManager, the computer's ball set from
// BallCharacteristics::Client(), the balls of the round from Ball and the balls left from the
// Referee. The referee has not yet counted the ball about to be thrown, so both counts still
// include it. The computer never spends perk uses.
class ComputerAi {
 public:
  // Where the computer rolls its little ball.
  static constexpr glm::vec3 kLittleBallTarget{0.0f, 0.0f, -10.0f};

  // The random draws, replaceable so that tests can script them: `value` is uniform in [0, 1],
  // `range` uniform in [min, max], both ends included.
  struct Draws {
    std::function<float()> value;
    std::function<float(float, float)> range;
  };
  // The game's generator (engine::Random).
  static Draws EngineDraws();

  // The aim point and throw kind of the computer's current ball (Ball::Last()). `scoreHuman` is
  // the human side's provisional score of this turn (the referee's scoreServer). With no little
  // ball the result is the origin, a toss and no backspin.
  static void ComputeForce(int scoreHuman, glm::vec3& aimPosition, bool& lobThrow, bool& backSpin);
  static void ComputeForce(int scoreHuman, glm::vec3& aimPosition, bool& lobThrow, bool& backSpin,
                           const Draws& draws);

  // The same choice for either side, with the counts given: what the autoplay of a person's
  // side uses. The counts include the ball about to be thrown.
  struct Turn {
    BallOwner side = BallOwner::Client;
    // The other side's provisional score of this turn.
    int scoreOpponent = 0;
    int ownBallsLeft = 0;
    int opponentBallsLeft = 0;
    // The level that plays this turn; the match's difficulty when not given (a side other
    // than the computer's played at another level, as the ladder's matches do).
    std::optional<GameManager::Difficulty> difficulty;
    // The aim spread as a share of the set's accuracy instead of the level's; 0 returns the
    // chosen target itself (a person-like player makes its own errors).
    std::optional<float> spreadFactor;
  };
  static void ComputeForceFor(const Turn& turn, glm::vec3& aimPosition, bool& lobThrow, bool& backSpin,
                              const Draws& draws);

  ComputerAi() = delete;

 private:
  // Chances per difficulty; a perk is used when a draw in [0, 1] is below its chance.
  struct Chances {
    float backSpin;
    float focusToss;
    float focusLob;
    // Aim spread as a share of the ball set's accuracy.
    float spreadFactor;
  };
  static Chances ChancesFor(GameManager::Difficulty difficulty);
  static GameManager::Difficulty CurrentDifficulty();

  // One draw each call.
  static bool Use(float chance, const Draws& draws);
  static bool UseBackSpin(GameManager::Difficulty difficulty, const Draws& draws);
  static bool UseFocusToss(GameManager::Difficulty difficulty, const Draws& draws);
  static bool UseFocusLob(GameManager::Difficulty difficulty, const Draws& draws);

  // The target moved by the random aim error of the thrower's ball set; the height is kept.
  static glm::vec3 RandomPosition(const glm::vec3& targetPosition, bool lobThrow, BallOwner side,
                                  GameManager::Difficulty difficulty, std::optional<float> spreadFactor,
                                  const Draws& draws);
};

}  // namespace bocce
