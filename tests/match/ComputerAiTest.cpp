#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "match/Ball.h"
#include "match/ComputerAi.h"
#include "match/MatchHarness.h"
#include "match/Referee.h"
#include "services/BallOwner.h"
#include "services/GameManager.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

using Difficulty = GameManager::Difficulty;

// "Rubber": every accuracy the computer may use differs from the others (toss 1.0, focus toss
// 0.6, lob 1.0, focus lob 0.6, the computer's focus lob 0.15), so a wrong pick shows.
constexpr const char* kRubber = "f457b606-eb93-4ed2-bd2f-21034c20c75d";
constexpr glm::vec3 kLittleBallAt{0.0f, 0.0f, -8.0f};
constexpr float kSpreadFactor = 0.7f;

const BallCharacteristics& Rubber() {
  return *BallCharacteristics::Find(kRubber);
}

std::string Name(Difficulty d) {
  return std::string(GameManager::DifficultyName(d));
}

// Uniform draws given in advance, in the order they are made; ranges answer their upper end so
// that the aim error shows as +spread on x and z, and every range asked for is kept.
class ScriptedDraws {
 public:
  explicit ScriptedDraws(std::vector<float> values) : values_(std::move(values)) {}

  ComputerAi::Draws Get() {
    return {[this] {
              if (used_ >= values_.size()) {
                ADD_FAILURE() << "more uniform draws than scripted";
                return 0.5f;
              }
              return values_[used_++];
            },
            [this](float min, float max) {
              ranges.emplace_back(min, max);
              return max;
            }};
  }
  bool AllUsed() const { return used_ == values_.size(); }

  std::vector<std::pair<float, float>> ranges;

 private:
  std::vector<float> values_;
  std::size_t used_ = 0;
};

struct Aim {
  glm::vec3 position{1e9f};
  bool lob = true;
  bool backSpin = true;
};

Aim Compute(int scoreHuman, ScriptedDraws& draws) {
  Aim aim;
  ComputerAi::ComputeForce(scoreHuman, aim.position, aim.lob, aim.backSpin, draws.Get());
  return aim;
}

// The aim is `target` moved by +spread on x and z (ScriptedDraws answers the upper end), and
// the ranges asked for are centred on the target.
void ExpectAimedAt(const Aim& aim, const ScriptedDraws& draws, const glm::vec3& target, float spread) {
  EXPECT_NEAR(aim.position.x, target.x + spread, 1e-5f);
  EXPECT_FLOAT_EQ(aim.position.y, target.y);
  EXPECT_NEAR(aim.position.z, target.z + spread, 1e-5f);
  ASSERT_EQ(draws.ranges.size(), 2u);
  EXPECT_NEAR(draws.ranges[0].first, target.x - spread, 1e-5f);
  EXPECT_NEAR(draws.ranges[1].first, target.z - spread, 1e-5f);
  EXPECT_TRUE(draws.AllUsed()) << "fewer uniform draws than scripted";
}

// A court on which the computer's next regular ball waits on the throwing spot, not yet counted
// by the referee (as when the turn flow asks). Balls are placed at the given distances from the
// little ball, each in its own direction; the balls left follow from how many were placed.
class Court {
 public:
  Court(Difficulty difficulty, const std::vector<float>& human, const std::vector<float>& computer)
      : h_(Options()) {
    GameManager::Instance()->StartSP(GameManager::DifficultyName(difficulty));
    little_ = h_.Place(BallOwner::Server, kLittleBallAt, true);
    int direction = 0;
    for (float d : human)
      humanBalls_.push_back(h_.Place(BallOwner::Server, At(d, direction++)));
    for (float d : computer)
      h_.Place(BallOwner::Client, At(d, direction++));
    current_ = Ball::Prepare(false, BallOwner::Client);
  }

  Ball* Little() const { return little_; }
  Ball* Current() const { return current_; }
  const std::vector<Ball*>& HumanBalls() const { return humanBalls_; }

  static MatchHarness::Options Options() {
    MatchHarness::Options o;
    o.serverSet = kRubber;
    o.clientSet = kRubber;
    return o;
  }
  static glm::vec3 At(float distance, int direction) {
    const float angle = 0.9f * static_cast<float>(direction);
    return kLittleBallAt + glm::vec3(distance * std::cos(angle), 0.0f, distance * std::sin(angle));
  }

 private:
  MatchHarness h_;
  Ball* little_ = nullptr;
  Ball* current_ = nullptr;
  std::vector<Ball*> humanBalls_;
};

TEST(ComputerAiNoLittleBall, AimsAtTheOriginWithATossAndDrawsNothing) {
  for (Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard, Difficulty::Flawless}) {
    bocce::ResetProcessState();
    {
      engine::Runtime rt;
      GameManager::Instance()->StartSP(GameManager::DifficultyName(d));
      ScriptedDraws draws({});
      const Aim aim = Compute(1, draws);
      EXPECT_EQ(aim.position, glm::vec3(0.0f)) << Name(d);
      EXPECT_FALSE(aim.lob) << Name(d);
      EXPECT_FALSE(aim.backSpin) << Name(d);
      EXPECT_TRUE(draws.ranges.empty()) << Name(d);
    }
    bocce::ResetProcessState();
  }
}

// Tosses: the computer's own little ball at its fixed target, and Easy's regular balls at the
// little ball. The focus chance decides between the two toss accuracies; Flawless has no spread.
TEST(ComputerAiToss, SpreadFollowsTheDifficultyAndTheFocusDraw) {
  struct Row {
    Difficulty difficulty;
    bool littleBallThrow;
    float focusDraw;
    bool focus;
  };
  const Row rows[] = {
      {Difficulty::Easy, true, 0.09f, true},    {Difficulty::Easy, true, 0.1f, false},
      {Difficulty::Medium, true, 0.29f, true},  {Difficulty::Medium, true, 0.3f, false},
      {Difficulty::Hard, true, 0.49f, true},    {Difficulty::Hard, true, 0.5f, false},
      {Difficulty::Flawless, true, 1.0f, true}, {Difficulty::Easy, false, 0.05f, true},
      {Difficulty::Easy, false, 0.6f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.difficulty) + (row.littleBallThrow ? " little ball" : " regular ball") + " draw " +
                 std::to_string(row.focusDraw));
    MatchHarness h(Court::Options());
    GameManager::Instance()->StartSP(GameManager::DifficultyName(row.difficulty));
    glm::vec3 target = ComputerAi::kLittleBallTarget;
    if (row.littleBallThrow) {
      ASSERT_NE(Ball::Prepare(true, BallOwner::Client), nullptr);
    } else {
      // A human ball right next to the little ball, the human leading by one: Easy still tosses.
      target = h.Place(BallOwner::Server, kLittleBallAt, true)->Position();
      h.Place(BallOwner::Server, Court::At(0.2f, 0));
      ASSERT_NE(Ball::Prepare(false, BallOwner::Client), nullptr);
    }
    ScriptedDraws draws({row.focusDraw});
    const Aim aim = Compute(1, draws);
    EXPECT_FALSE(aim.lob);
    EXPECT_FALSE(aim.backSpin);
    const float accuracy = row.focus ? Rubber().FocusTossAimAccuracy() : Rubber().TossAimAccuracy();
    const float spread = row.difficulty == Difficulty::Flawless ? 0.0f : kSpreadFactor * accuracy;
    ExpectAimedAt(aim, draws, target, spread);
  }
}

// When the computer lobs at the human's nearest ball. Distances are from the little ball; the
// balls left are 4 minus the balls placed (the computer's waiting ball still counts as left).
TEST(ComputerAiLobDecision, LobsOnlyWhenEveryConditionHolds) {
  struct Row {
    const char* name;
    Difficulty difficulty;
    int scoreHuman;
    std::vector<float> human;
    std::vector<float> computer;
    bool lob;
  };
  const std::vector<Row> rows = {
      // The human ball at 0.3 while the computer still has all four balls: beyond 0.25.
      {"hard, all balls, human at 0.3", Difficulty::Hard, 1, {0.3f}, {}, false},
      {"hard, all balls, human at 0.2", Difficulty::Hard, 1, {0.2f}, {}, true},
      {"hard, three left, human at 0.3", Difficulty::Hard, 1, {0.3f}, {1.0f}, true},
      {"hard, three left, human at 0.6", Difficulty::Hard, 1, {0.6f}, {1.0f}, false},
      {"easy never lobs", Difficulty::Easy, 1, {0.2f}, {}, false},
      {"easy, three left", Difficulty::Easy, 1, {0.3f, 1.5f}, {1.0f}, false},
      {"flawless, three left", Difficulty::Flawless, 1, {0.3f}, {1.0f}, true},
      // Balls left: Medium needs more than the human, Hard as many.
      {"medium, as many balls", Difficulty::Medium, 1, {0.3f}, {1.0f}, false},
      {"medium, more balls", Difficulty::Medium, 1, {0.3f, 1.5f}, {1.0f}, true},
      {"hard, fewer balls", Difficulty::Hard, 1, {0.3f}, {1.0f, 1.2f}, false},
      // The human two up: nobody lobs.
      {"easy, two up", Difficulty::Easy, 2, {0.2f, 0.3f}, {1.0f}, false},
      {"medium, two up", Difficulty::Medium, 2, {0.2f, 0.3f}, {1.0f}, false},
      {"hard, two up", Difficulty::Hard, 2, {0.2f, 0.3f}, {1.0f}, false},
      {"flawless, two up", Difficulty::Flawless, 2, {0.2f, 0.3f}, {1.0f}, false},
      {"hard, computer leads", Difficulty::Hard, 0, {0.3f}, {0.25f}, false},
      // The computer's last ball against the human's last ball: only with its own ball close.
      {"last balls, own ball far", Difficulty::Hard, 1, {0.3f, 1.0f, 1.2f}, {0.6f, 1.1f, 1.3f}, false},
      {"last balls, own ball close", Difficulty::Hard, 1, {0.3f, 1.0f, 1.2f}, {0.35f, 1.1f, 1.3f}, true},
      {"last ball, human has none", Difficulty::Hard, 1, {0.3f, 1.0f, 1.2f, 1.4f}, {0.6f, 1.1f, 1.3f}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Court court(row.difficulty, row.human, row.computer);
    ASSERT_NE(court.Current(), nullptr);
    ASSERT_EQ(Referee::Instance()->BallsLeftEnemy(), 4 - static_cast<int>(row.computer.size()));
    // Draws that use no perk below Flawless: backspin (lobs only), then the focus draw.
    ScriptedDraws draws(row.lob ? std::vector<float>{0.99f, 0.99f} : std::vector<float>{0.99f});
    const Aim aim = Compute(row.scoreHuman, draws);
    EXPECT_EQ(aim.lob, row.lob);
    EXPECT_EQ(aim.backSpin, row.lob && row.difficulty == Difficulty::Flawless);
    const glm::vec3 target = row.lob ? court.HumanBalls().front()->Position() : court.Little()->Position();
    const float accuracy = row.lob ? Rubber().LobAimAccuracy() : Rubber().TossAimAccuracy();
    const float spread = row.difficulty == Difficulty::Flawless ? 0.0f : kSpreadFactor * accuracy;
    ExpectAimedAt(aim, draws, target, spread);
  }
}

// On a lob: the backspin chance, then the focus chance that selects the computer's own focus
// lob accuracy. Flawless always spins, even on a draw of exactly 1.
TEST(ComputerAiLobPerks, BackSpinAndFocusFollowTheChances) {
  struct Row {
    Difficulty difficulty;
    float backSpinDraw;
    float focusDraw;
    bool backSpin;
    bool focus;
  };
  const Row rows[] = {
      {Difficulty::Medium, 0.19f, 0.49f, true, true}, {Difficulty::Medium, 0.2f, 0.5f, false, false},
      {Difficulty::Hard, 0.39f, 0.74f, true, true},   {Difficulty::Hard, 0.4f, 0.75f, false, false},
      {Difficulty::Flawless, 1.0f, 1.0f, true, true}, {Difficulty::Flawless, 0.0f, 0.0f, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.difficulty) + " draws " + std::to_string(row.backSpinDraw) + ", " +
                 std::to_string(row.focusDraw));
    // Human 2 left and computer 3: every difficulty but Easy lobs here.
    Court court(row.difficulty, {0.3f, 1.5f}, {1.0f});
    ScriptedDraws draws({row.backSpinDraw, row.focusDraw});
    const Aim aim = Compute(1, draws);
    ASSERT_TRUE(aim.lob);
    EXPECT_EQ(aim.backSpin, row.backSpin);
    const float accuracy = row.focus ? Rubber().FocusLobAimAccuracyAI() : Rubber().LobAimAccuracy();
    const float spread = row.difficulty == Difficulty::Flawless ? 0.0f : kSpreadFactor * accuracy;
    ExpectAimedAt(aim, draws, court.HumanBalls().front()->Position(), spread);
  }
}

TEST(ComputerAiLobDecision, AHumanBallTiedWithAComputerBallIsStillFound) {
  // The two balls mirror each other about the little ball's line, at the same distance.
  MatchHarness h(Court::Options());
  GameManager::Instance()->StartSP("Hard");
  h.Place(BallOwner::Server, kLittleBallAt, true);
  Ball* human = h.Place(BallOwner::Server, kLittleBallAt + glm::vec3(0.3f, 0.0f, 0.0f));
  h.Place(BallOwner::Client, kLittleBallAt + glm::vec3(-0.3f, 0.0f, 0.0f));
  ASSERT_NE(Ball::Prepare(false, BallOwner::Client), nullptr);
  ScriptedDraws draws({0.99f, 0.99f});
  const Aim aim = Compute(1, draws);
  EXPECT_TRUE(aim.lob);
  ExpectAimedAt(aim, draws, human->Position(), kSpreadFactor * Rubber().LobAimAccuracy());
}

TEST(ComputerAiNoBallSet, AimsWithoutSpreadAndLogsAnError) {
  Court court(Difficulty::Hard, {0.3f}, {1.0f});
  BallCharacteristics::ResetForTesting();
  ASSERT_EQ(BallCharacteristics::Client(), nullptr);
  testing_support::LogCapture log;
  ScriptedDraws draws({0.99f, 0.99f});
  const Aim aim = Compute(1, draws);
  EXPECT_TRUE(aim.lob);
  ExpectAimedAt(aim, draws, court.HumanBalls().front()->Position(), 0.0f);
  EXPECT_TRUE(log.Contains("no ball set"));
}

// The game's generator: a seeded draw replays, Easy never lobs, and Hard's backspin comes
// about four times in ten.
TEST(ComputerAiEngineDraws, SeededDrawsReplayAndFollowTheChances) {
  constexpr int kThrows = 2000;
  Court court(Difficulty::Hard, {0.3f}, {1.0f});
  const glm::vec3 humanAt = court.HumanBalls().front()->Position();
  const float maxSpread = kSpreadFactor * Rubber().LobAimAccuracy();

  glm::vec3 first[2];
  for (glm::vec3& result : first) {
    engine::Random::Seed(42);
    bool lob = false;
    bool backSpin = false;
    ComputerAi::ComputeForce(1, result, lob, backSpin);
  }
  EXPECT_EQ(first[0], first[1]);

  int backSpins = 0;
  for (int i = 0; i < kThrows; ++i) {
    glm::vec3 aim;
    bool lob = false;
    bool backSpin = false;
    ComputerAi::ComputeForce(1, aim, lob, backSpin);
    ASSERT_TRUE(lob);
    ASSERT_LE(std::abs(aim.x - humanAt.x), maxSpread + 1e-5f);
    ASSERT_LE(std::abs(aim.z - humanAt.z), maxSpread + 1e-5f);
    backSpins += backSpin ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(backSpins) / kThrows, 0.4, 0.05);

  GameManager::Instance()->StartSP("Easy");
  for (int i = 0; i < kThrows; ++i) {
    glm::vec3 aim;
    bool lob = true;
    bool backSpin = true;
    ComputerAi::ComputeForce(1, aim, lob, backSpin);
    ASSERT_FALSE(lob);
    ASSERT_FALSE(backSpin);
  }
}

}  // namespace
}  // namespace bocce

namespace bocce {
namespace {

// The autoplayer of a person's side makes the same choice from the other side of the court: it
// lobs at the opponent's (here the computer's) nearest ball under the same conditions, and its
// spread comes from its own side's ball set.
TEST(ComputerAiForEitherSide, TheServerSideLobsAtTheClientsBallWithItsOwnSet) {
  constexpr const char* kSpade = "ca5d03f3-1672-4177-ad94-24dd503a2386";
  struct Row {
    const char* name;
    float opponentAt;
    int ownLeft;
    bool lob;
  };
  const Row rows[] = {{"all balls, opponent at 0.2", 0.2f, 4, true},
                      {"all balls, opponent at 0.3", 0.3f, 4, false},
                      {"three left, opponent at 0.3", 0.3f, 3, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Court court(Difficulty::Hard, {}, {row.opponentAt});
    BallCharacteristics::SetServer(kSpade);
    ComputerAi::Turn turn;
    turn.side = BallOwner::Server;
    turn.scoreOpponent = 1;
    turn.ownBallsLeft = row.ownLeft;
    turn.opponentBallsLeft = 3;
    ScriptedDraws draws(row.lob ? std::vector<float>{0.99f, 0.99f} : std::vector<float>{0.99f});
    Aim aim;
    ComputerAi::ComputeForceFor(turn, aim.position, aim.lob, aim.backSpin, draws.Get());
    EXPECT_EQ(aim.lob, row.lob);
    const BallCharacteristics& own = *BallCharacteristics::Find(kSpade);
    const float accuracy = row.lob ? own.LobAimAccuracy() : own.TossAimAccuracy();
    Ball* opponentBall = nullptr;
    for (Ball* b : Ball::PlayBalls())
      if (b->Owner() == BallOwner::Client && b != court.Current())
        opponentBall = b;
    ASSERT_NE(opponentBall, nullptr);
    const glm::vec3 target = row.lob ? opponentBall->Position() : court.Little()->Position();
    ExpectAimedAt(aim, draws, target, kSpreadFactor * accuracy);
  }
}

// A turn played at another level than the match's (the ladder's host side), or without the
// level's spread (the person-like player, which makes its own errors).
TEST(ComputerAiForEitherSide, ATurnsOwnLevelAndSpreadOverrideTheMatchs) {
  struct Row {
    const char* name;
    std::optional<Difficulty> level;
    std::optional<float> spreadFactor;
    float focusDraw;
    float expectedSpread;  // as a share of the toss accuracy taken
    bool focus;
  };
  // The match is Easy (focus toss below 0.1); Hard focuses below 0.5, Flawless always.
  const Row rows[] = {
      {"the match's level", std::nullopt, std::nullopt, 0.3f, kSpreadFactor, false},
      {"Hard, focused by its own chance", Difficulty::Hard, std::nullopt, 0.3f, kSpreadFactor, true},
      {"Flawless, no spread", Difficulty::Flawless, std::nullopt, 0.3f, 0.0f, true},
      {"no spread asked for", std::nullopt, 0.0f, 0.3f, 0.0f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Court court(Difficulty::Easy, {}, {});
    ComputerAi::Turn turn;
    turn.side = BallOwner::Client;
    turn.ownBallsLeft = 4;
    turn.opponentBallsLeft = 4;
    turn.difficulty = row.level;
    turn.spreadFactor = row.spreadFactor;
    ScriptedDraws draws({row.focusDraw});
    Aim aim;
    ComputerAi::ComputeForceFor(turn, aim.position, aim.lob, aim.backSpin, draws.Get());
    EXPECT_FALSE(aim.lob);
    const float accuracy = row.focus ? Rubber().FocusTossAimAccuracy() : Rubber().TossAimAccuracy();
    ExpectAimedAt(aim, draws, court.Little()->Position(), row.expectedSpread * accuracy);
  }
}

}  // namespace
}  // namespace bocce
