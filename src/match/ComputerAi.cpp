#include "match/ComputerAi.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <utility>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "match/Ball.h"
#include "match/Referee.h"
#include "services/BallOwner.h"

namespace bocce {
namespace {

// The computer lobs at the human's nearest ball only when that ball is this close to the little
// ball: tighter while the computer still has all its balls, looser once it has thrown one.
constexpr float kLobReachAllBalls = 0.25f;
constexpr float kLobReachFewerBalls = 0.5f;
// With its last ball against a human who also has one left, the computer lobs only when its own
// nearest ball is this close (the lob would leave it scoring).
constexpr float kLastBallOwnReach = 0.4f;

}  // namespace

ComputerAi::Draws ComputerAi::EngineDraws() {
  return Draws{[] { return engine::Random::Value(); },
               [](float min, float max) { return engine::Random::Range(min, max); }};
}

ComputerAi::Chances ComputerAi::ChancesFor(GameManager::Difficulty difficulty) {
  switch (difficulty) {
    case GameManager::Difficulty::Easy:
      return {0.0f, 0.1f, 0.25f, 0.7f};
    case GameManager::Difficulty::Medium:
      return {0.2f, 0.3f, 0.5f, 0.7f};
    case GameManager::Difficulty::Hard:
      return {0.4f, 0.5f, 0.75f, 0.7f};
    case GameManager::Difficulty::Flawless:
      return {1.0f, 1.0f, 1.0f, 0.0f};
  }
  return {0.0f, 0.1f, 0.25f, 0.7f};
}

GameManager::Difficulty ComputerAi::CurrentDifficulty() {
  // No GameManager (no runtime, or quitting): the default difficulty.
  const GameManager* gm = GameManager::Instance();
  return gm ? gm->DifficultyLevel() : GameManager::Difficulty::Easy;
}

bool ComputerAi::Use(float chance, const Draws& draws) {
  const float draw = draws.value();
  // The draw includes 1, so a certain perk must not depend on `draw < 1`.
  return chance >= 1.0f || draw < chance;
}

bool ComputerAi::UseBackSpin(GameManager::Difficulty difficulty, const Draws& draws) {
  return Use(ChancesFor(difficulty).backSpin, draws);
}
bool ComputerAi::UseFocusToss(GameManager::Difficulty difficulty, const Draws& draws) {
  return Use(ChancesFor(difficulty).focusToss, draws);
}
bool ComputerAi::UseFocusLob(GameManager::Difficulty difficulty, const Draws& draws) {
  return Use(ChancesFor(difficulty).focusLob, draws);
}

void ComputerAi::ComputeForce(int scoreHuman, glm::vec3& aimPosition, bool& lobThrow, bool& backSpin) {
  ComputeForce(scoreHuman, aimPosition, lobThrow, backSpin, EngineDraws());
}

void ComputerAi::ComputeForce(int scoreHuman, glm::vec3& aimPosition, bool& lobThrow, bool& backSpin,
                              const Draws& draws) {
  // The referee keeps the human's balls as "me" on the host that runs the computer.
  const Referee* referee = Referee::Instance();
  Turn turn;
  turn.side = BallOwner::Client;
  turn.scoreOpponent = scoreHuman;
  turn.ownBallsLeft = referee ? referee->BallsLeftEnemy() : Referee::BallsPerPlayer;
  turn.opponentBallsLeft = referee ? referee->BallsLeftMe() : Referee::BallsPerPlayer;
  ComputeForceFor(turn, aimPosition, lobThrow, backSpin, draws);
}

void ComputerAi::ComputeForceFor(const Turn& turn, glm::vec3& aimPosition, bool& lobThrow, bool& backSpin,
                                 const Draws& draws) {
  aimPosition = glm::vec3(0.0f);
  lobThrow = false;
  backSpin = false;

  const Ball* little = Ball::LittleBall();
  if (!little)
    return;

  const Ball* current = Ball::Last();
  const GameManager::Difficulty difficulty = turn.difficulty.value_or(CurrentDifficulty());
  glm::vec3 target = little->Position();

  if (current && current->IsLittleBall()) {
    target = kLittleBallTarget;
  } else if (difficulty != GameManager::Difficulty::Easy) {
    // Rank the round's balls (the thrower's ball on the throwing spot among them) by their
    // distance to the little ball. Equal distances keep the play list's order, as the referee's
    // ranking does, so the walk always completes.
    std::vector<std::pair<float, const Ball*>> ranking;
    for (const Ball* ball : Ball::PlayBalls()) {
      ranking.emplace_back(glm::distance(ball->Position(), little->Position()), ball);
    }
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    float opponentNearest = -1.0f;
    float ownNearest = -1.0f;
    const Ball* opponentBall = nullptr;
    for (const auto& [distance, ball] : ranking) {
      if (ball->Owner() != turn.side) {
        if (!opponentBall) {
          opponentBall = ball;
          opponentNearest = distance;
        }
      } else if (ownNearest < 0.0f) {
        ownNearest = distance;
      }
      if (opponentBall && ownNearest >= 0.0f)
        break;
    }

    const int opponentLeft = turn.opponentBallsLeft;
    const int ownLeft = turn.ownBallsLeft;
    const float reach = ownLeft >= Referee::BallsPerPlayer ? kLobReachAllBalls : kLobReachFewerBalls;
    bool enoughBalls = false;
    if (difficulty == GameManager::Difficulty::Medium) {
      enoughBalls = ownLeft > opponentLeft;
    } else {
      enoughBalls = ownLeft >= opponentLeft;
    }
    // With its last ball the thrower lobs only when the opponent has no single ball left to
    // answer with, or when its own nearest ball is close. No ball of its own on the court
    // (ownNearest -1) is not close.
    const bool lastBallOk =
        ownLeft != 1 || opponentLeft != 1 || (ownNearest >= 0.0f && ownNearest <= kLastBallOwnReach);

    if (turn.scoreOpponent == 1 && opponentBall && opponentNearest <= reach && enoughBalls && lastBallOk) {
      lobThrow = true;
      backSpin = UseBackSpin(difficulty, draws);
      target = opponentBall->Position();
    }
  }

  aimPosition = RandomPosition(target, lobThrow, turn.side, difficulty, turn.spreadFactor, draws);
}

glm::vec3 ComputerAi::RandomPosition(const glm::vec3& targetPosition, bool lobThrow, BallOwner side,
                                     GameManager::Difficulty difficulty, std::optional<float> spreadFactor,
                                     const Draws& draws) {
  const Chances chances = ChancesFor(difficulty);
  const BallCharacteristics* set =
      side == BallOwner::Server ? BallCharacteristics::Server() : BallCharacteristics::Client();
  // The focus draw is made at every difficulty, with or without a ball set, so that the number
  // of draws (and with it a seeded match) does not depend on them.
  const bool focus = lobThrow ? UseFocusLob(difficulty, draws) : UseFocusToss(difficulty, draws);
  float accuracy = 0.0f;
  if (set) {
    if (lobThrow) {
      accuracy = focus ? set->FocusLobAimAccuracyAI() : set->LobAimAccuracy();
    } else {
      accuracy = focus ? set->FocusTossAimAccuracy() : set->TossAimAccuracy();
    }
  } else {
    engine::Log::Error("ComputerAi: the thrower has no ball set; aiming without spread.");
  }
  const float spread = spreadFactor.value_or(chances.spreadFactor) * accuracy;
  return {draws.range(targetPosition.x - spread, targetPosition.x + spread), targetPosition.y,
          draws.range(targetPosition.z - spread, targetPosition.z + spread)};
}

}  // namespace bocce
