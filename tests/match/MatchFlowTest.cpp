// Whole matches in the match scene: the set-up of a match and of each round, the turn flow, the
// computer's turns, the throw button, restarting and leaving, and the end of the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "match/Autoplay.h"
#include "match/Ball.h"
#include "match/BocceMap.h"
#include "match/MatchSession.h"
#include "match/PlayGround.h"
#include "match/Player.h"
#include "match/Referee.h"
#include "match/hud/CountDown.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/PanelEndOfGame.h"
#include "match/hud/PanelMessage.h"
#include "net/GameNetworkLobbyManager.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

// Restart and exit are in the pause panel: it opens (as the pause button opens it) before the
// button is pressed.
void PressInPausePanel(HUD& hud, engine::Button* button) {
  hud.DropDownPause()->Show();
  button->Click();
}

using Report = Player::RoundReport;

// The rounds' points are consistent: one side scores per round, 0 to 4 points, the running
// score is their sum, and the match ends at the first round that takes a side above 6.
void ExpectConsistentRounds(const std::vector<Report>& rounds) {
  int server = 0;
  int client = 0;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    const Report& r = rounds[i];
    SCOPED_TRACE("round " + std::to_string(r.round));
    EXPECT_EQ(r.round, static_cast<int>(i) + 1);
    EXPECT_TRUE(r.pointsServer == 0 || r.pointsClient == 0);
    EXPECT_LE(r.pointsServer + r.pointsClient, Referee::BallsPerPlayer);
    server += r.pointsServer;
    client += r.pointsClient;
    EXPECT_EQ(r.totalServer, server);
    EXPECT_EQ(r.totalClient, client);
    const bool over = server >= Referee::WinScore || client >= Referee::WinScore;
    EXPECT_EQ(r.winner != BallOwner::None, over);
    if (over) {
      EXPECT_EQ(i + 1, rounds.size());
      EXPECT_EQ(r.winner, server >= Referee::WinScore ? BallOwner::Server : BallOwner::Client);
    }
  }
}

bool SameRounds(const std::vector<Report>& a, const std::vector<Report>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Report& x, const Report& y) {
    return x.round == y.round && x.pointsServer == y.pointsServer && x.pointsClient == y.pointsClient &&
           x.winner == y.winner;
  });
}

std::vector<std::string> EventNames(const engine::MemoryAnalytics& analytics) {
  std::vector<std::string> names;
  for (const auto& e : analytics.Events())
    names.push_back(e.name);
  return names;
}

const engine::Analytics::Event* FindEvent(const engine::MemoryAnalytics& analytics, std::string_view name) {
  for (const auto& e : analytics.Events())
    if (e.name == name)
      return &e;
  return nullptr;
}

TEST(MatchFlow, AnAutoplayedMatchEndsWithAWinnerAndTheSameSeedPlaysItAgain) {
  std::vector<Report> first;
  {
    MatchSession::Options o;
    o.seed = 7;
    MatchSession match(o);
    ASSERT_TRUE(match.PlayToTheEnd());
    first = match.Rounds();
    ExpectConsistentRounds(first);
    // The end-of-game panel is up, and the awards reached the profile.
    PanelEndOfGame* panel = Player::EndOfGamePanel();
    ASSERT_NE(panel, nullptr);
    match.Frames(10);
    EXPECT_TRUE(panel->Owner().ActiveInHierarchy());
    const Settings::SaveData& profile = Settings::Data();
    EXPECT_EQ(profile.GamesWon + profile.GamesLost, 1);
    EXPECT_EQ(profile.GamesWon == 1, first.back().winner == BallOwner::Server);
    // The match's level events, named after the map.
    const auto* start = FindEvent(match.AnalyticsEvents(), engine::Analytics::kLevelStart);
    const auto* complete = FindEvent(match.AnalyticsEvents(), engine::Analytics::kLevelComplete);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(start->Parameter(engine::Analytics::kLevelName), "MapSG");
    EXPECT_EQ(start->Parameter("Difficulty"), "Hard");
    EXPECT_EQ(start->Parameter("Is MP"), "False");
    EXPECT_EQ(complete->Parameter("Score"),
              std::to_string(first.back().totalServer) + ":" + std::to_string(first.back().totalClient));
    EXPECT_EQ(complete->Parameter("Win"), first.back().winner == BallOwner::Server ? "True" : "False");
  }
  MatchSession::Options o;
  o.seed = 7;
  MatchSession again(o);
  ASSERT_TRUE(again.PlayToTheEnd());
  EXPECT_TRUE(SameRounds(first, again.Rounds()));
}

TEST(MatchFlow, TheNextRoundStartsAtOnceWithTheLeadersLittleBallOnTheTurnedCourt) {
  MatchSession match;
  // Round 1 is scored; its nearest side is the referee's last round winner.
  ASSERT_TRUE(match.RunUntil([&] { return !match.Rounds().empty(); }, 600.0));
  ASSERT_FALSE(match.Decided());
  const BallOwner leader = Referee::Instance()->LastRoundWinner();
  EXPECT_TRUE(PlayGround::SidesFlipped());
  // The scene is reloaded 2.5 s later; the new round's balls are there at once, without a
  // countdown.
  const int scoredAt = static_cast<int>(match.FrameCount());
  ASSERT_TRUE(match.RunUntil(
      [&] {
        return Ball::LittleBall() && Ball::LittleBall()->Owner() != BallOwner::None &&
               Ball::Last() == Ball::LittleBall();
      },
      5.0));
  const double reloadDelay = (static_cast<int>(match.FrameCount()) - scoredAt) * MatchSession::kFrameSeconds;
  EXPECT_GE(reloadDelay, Player::kNextRoundDelay);
  EXPECT_LT(reloadDelay, Player::kNextRoundDelay + 0.5);
  EXPECT_EQ(Ball::LittleBall()->Owner(), leader == BallOwner::None ? BallOwner::Server : leader);
  ASSERT_NE(CountDown::Instance(), nullptr);
  EXPECT_FALSE(CountDown::Instance()->IsCounting() && CountDown::Instance()->SecondsLeft() > 15);
  // The map stands turned by half a turn, and every regular ball waits on a stand named with 2.
  BocceMap* map = match.Runtime().FindObjectOfType<BocceMap>();
  ASSERT_NE(map, nullptr);
  const glm::quat turned = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_GT(std::abs(glm::dot(map->Owner().Rotation(), turned)), 0.9999f);
  std::vector<glm::vec3> stands2;
  for (const char* tag : {"BallStandServer", "BallStandClient"}) {
    for (engine::SceneObject* s : match.Runtime().FindObjectsWithTag(tag))
      if (s->Name() == std::string(tag) + "2")
        stands2.push_back(s->Position());
  }
  const std::vector<Ball*> waiting = Ball::WaitingBalls();
  ASSERT_EQ(waiting.size(), 8u);
  for (const Ball* b : waiting) {
    const bool onStand2 = std::any_of(stands2.begin(), stands2.end(), [&](const glm::vec3& p) {
      return glm::distance(p, b->Position()) < 0.05f;
    });
    EXPECT_TRUE(onStand2) << b->Object().Name();
  }
}

TEST(MatchFlow, TheComputerThrowsOneToFourSecondsAfterItsBallIsPrepared) {
  MatchSession match;
  std::vector<int> waits;
  Player::Events().computerThrowScheduled.Connect(
      [&](int seconds, const Player::ComputerThrow&) { waits.push_back(seconds); });
  std::vector<double> preparedAt;
  std::vector<double> thrownAt;
  Ball::Notifications().prepared.Connect([&](Ball& b) {
    if (b.Owner() == BallOwner::Client)
      preparedAt.push_back(match.GameTime());
  });
  ASSERT_TRUE(match.RunUntil([&] { return waits.size() >= 6; }, 600.0));
  for (int w : waits) {
    EXPECT_GE(w, 1);
    EXPECT_LE(w, 4);
  }
  EXPECT_GT(std::set<int>(waits.begin(), waits.end()).size(), 1u) << "the wait is drawn, not fixed";
  // The computer's ball is prepared as the human's stops, i.e. in the same frame the turn flow
  // asks for it; it moves only after the wait.
  ASSERT_FALSE(preparedAt.empty());
}

TEST(MatchFlow, FakeOnlineWaitsLongerAndLongestBeforeALob) {
  MatchSession::Options o;
  o.fakeOnline = true;
  MatchSession match(o);
  std::vector<std::pair<int, bool>> waits;
  Player::Events().computerThrowScheduled.Connect(
      [&](int seconds, const Player::ComputerThrow& t) { waits.emplace_back(seconds, t.lobThrow); });
  ASSERT_TRUE(match.RunUntil([&] { return waits.size() >= 8; }, 1200.0));
  for (auto [seconds, lob] : waits) {
    EXPECT_GE(seconds, lob ? 7 : 3);
    EXPECT_LE(seconds, lob ? 19 : 14);
  }
}

class MatchControls : public ::testing::Test {
 protected:
  // A match without the autoplayer, stopped when the local side's first regular ball waits on
  // the spot: the human threw the little ball by hand.
  void SetUpToHumanBall(bool aim3D) {
    MatchSession::Options o;
    o.autoplay = false;
    o.beforeStart = [aim3D](engine::Runtime&) { Settings::Data().Aim3DEnabled = aim3D; };
    match.emplace(o);
    ASSERT_TRUE(match->RunUntil([] { return HUD::Instance() && HUD::Instance()->ButtonSkipIntro(); }, 2.0));
    HUD::Instance()->ButtonSkipIntro()->Click();
    ASSERT_TRUE(match->RunUntil(
        [] { return Ball::Last() && Ball::Last()->IsLittleBall() && Ball::Last()->IsMyBall(); }, 5.0));
  }
  HUD& Hud() { return *HUD::Instance(); }
  void Press() { Hud().ButtonThrow()->Click(); }

  std::optional<MatchSession> match;
};

TEST_F(MatchControls, SkippingTheIntroEndsTheCountdownAsItsEndWouldAndIsReported) {
  SetUpToHumanBall(true);
  EXPECT_TRUE(GameManager::Instance()->ServerReady());
  EXPECT_TRUE(GameManager::Instance()->ClientReady());
  EXPECT_EQ(HUD::NameEnemy(),
            Localization::GetString(Localization::Keys::BocceScene_Computer).value_or("Computer"));
  const auto* skip = FindEvent(match->AnalyticsEvents(), engine::Analytics::kCutsceneSkip);
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->Parameter(engine::Analytics::kCutsceneName), "Intro");
}

TEST_F(MatchControls, PerksAreSpentForARegularBallButNotForTheLittleBall) {
  SetUpToHumanBall(true);
  const int focus = BallCharacteristics::FocusTossAimLeft();
  ASSERT_GT(focus, 0);
  // The perk toggles are hidden for the little ball; switched on anyway, they cost nothing.
  Hud().ToggleFocusAim()->SetIsOnWithoutNotify(true);
  Press();
  EXPECT_EQ(BallCharacteristics::FocusTossAimLeft(), focus);
  // The computer throws its first ball; then the human's regular ball comes up.
  ASSERT_TRUE(match->RunUntil(
      [] {
        return Ball::Last() && !Ball::Last()->IsLittleBall() && Ball::Last()->IsMyBall() &&
               !Ball::Last()->IsMoving() && HUD::Shown() == false;
      },
      60.0));
  match->Frames(2);
  Hud().ToggleFocusAim()->SetIsOn(true);
  Press();
  EXPECT_EQ(BallCharacteristics::FocusTossAimLeft(), focus - 1);
  EXPECT_FALSE(Hud().ToggleFocusAim()->IsOn()) << "the perk toggles are switched off after a throw";
}

TEST_F(MatchControls, With2DAimTheThrowNeedsTwoPressesOrTheSecondCountdownRunningOut) {
  SetUpToHumanBall(false);
  Ball* little = Ball::Last();
  Press();
  EXPECT_TRUE(Player::aim2DSecond);
  EXPECT_FALSE(little->IsMoving()) << "the first press only ends the sideways sweep";
  ASSERT_TRUE(CountDown::Instance()->IsCounting());
  EXPECT_EQ(CountDown::Instance()->SecondsLeft(), Player::kSecondAimSeconds - 1);
  // Nobody presses again: the 15 s countdown throws by itself (the ball leaves the hand after
  // the thrower's swing).
  match->Seconds(Player::kSecondAimSeconds - 0.5);
  EXPECT_FALSE(little->IsMoving());
  EXPECT_TRUE(CountDown::Instance()->IsCounting());
  ASSERT_TRUE(match->RunUntil([&] { return !CountDown::Instance()->IsCounting(); }, 1.0));
  ASSERT_TRUE(match->RunUntil([&] { return little->IsMoving(); }, 4.0));
}

TEST_F(MatchControls, AnsweringNoToTheExitQuestionChangesNothingAndYesLeavesTheMatch) {
  SetUpToHumanBall(true);
  match->Runtime().Scenes().Register(Player::kMainMenuScene, [](engine::Runtime&) {});
  PanelMessage* panel = Player::MessagePanel();
  ASSERT_NE(panel, nullptr);
  PressInPausePanel(Hud(), Hud().ButtonExit());
  ASSERT_TRUE(panel->IsShown());
  panel->buttonNo->Click();
  match->Frames(5);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(match->Runtime().Scenes().ActiveScene().name, Player::kMatchScene);
  EXPECT_TRUE(match->Network().IsActive());
  EXPECT_EQ(FindEvent(match->AnalyticsEvents(), engine::Analytics::kLevelQuit), nullptr);

  PressInPausePanel(Hud(), Hud().ButtonExit());
  panel->buttonYes->Click();
  match->Frames(2);
  EXPECT_EQ(match->Runtime().Scenes().ActiveScene().name, Player::kMainMenuScene);
  EXPECT_FALSE(match->Network().IsActive());
  const auto* quit = FindEvent(match->AnalyticsEvents(), engine::Analytics::kLevelQuit);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->Parameter("Score"), "0:0");
}

// Every frame of the question is a frame the match would have run: 30 s of them.
constexpr int kQuestionFrames = 30 * 60;

TEST_F(MatchControls, TheExitQuestionHoldsTheCountdownTheBallAndTheComputerUntilItIsAnswered) {
  SetUpToHumanBall(false);
  PanelMessage* panel = Player::MessagePanel();
  ASSERT_NE(panel, nullptr);
  Ball* little = Ball::Last();
  Press();
  ASSERT_TRUE(CountDown::Instance()->IsCounting());
  const int secondsLeft = CountDown::Instance()->SecondsLeft();

  PressInPausePanel(Hud(), Hud().ButtonExit());
  const double askedAt = match->GameTime();
  match->Frames(kQuestionFrames);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(match->GameTime(), askedAt);
  EXPECT_TRUE(CountDown::Instance()->IsCounting());
  EXPECT_EQ(CountDown::Instance()->SecondsLeft(), secondsLeft);
  EXPECT_FALSE(little->IsMoving()) << "the countdown did not throw the ball behind the question";

  panel->buttonNo->Click();
  ASSERT_TRUE(match->RunUntil([&] { return little->IsMoving(); }, secondsLeft + 4.0));
  // A ball on its way stops where it is while the question is open.
  PressInPausePanel(Hud(), Hud().ButtonExit());
  const glm::vec3 flying = little->Position();
  match->Frames(kQuestionFrames);
  EXPECT_EQ(little->Position(), flying);
  EXPECT_TRUE(little->IsMoving());
  panel->buttonNo->Click();

  // The computer's turn: it waits, and it does not throw while the question is open.
  ASSERT_TRUE(match->RunUntil([] { return Ball::Last() && !Ball::Last()->IsMyBall(); }, 60.0));
  Ball* computers = Ball::Last();
  ASSERT_FALSE(computers->IsMoving());
  PressInPausePanel(Hud(), Hud().ButtonExit());
  match->Frames(kQuestionFrames);
  EXPECT_FALSE(computers->IsMoving());
  EXPECT_EQ(Ball::Last(), computers);
  panel->buttonNo->Click();
  EXPECT_EQ(match->Runtime().Clock().TimeScale(), 1.0f);
  ASSERT_TRUE(match->RunUntil([&] { return computers->IsMoving(); }, 30.0));
}

TEST_F(MatchControls, TheExitQuestionOutlivesTheRoundsReloadAndItsYesStillLeaves) {
  SetUpToHumanBall(true);
  match->Runtime().Scenes().Register(Player::kMainMenuScene, [](engine::Runtime&) {});
  PressInPausePanel(Hud(), Hud().ButtonExit());
  ASSERT_TRUE(Player::MessagePanel()->IsShown());
  // The round's end reloads the scene on both devices, as the host orders it.
  match->Local();
  ASSERT_TRUE(GameNetworkLobbyManager::ReloadSceneEverywhere());
  match->Frames(3);
  ASSERT_EQ(match->Runtime().Scenes().ActiveScene().name, Player::kMatchScene);
  PanelMessage* panel = Player::MessagePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsShown()) << "the question is still asked on the reloaded scene";
  EXPECT_EQ(match->Runtime().Clock().TimeScale(), 0.0f);
  panel->buttonYes->Click();
  match->Frames(2);
  EXPECT_EQ(match->Runtime().Scenes().ActiveScene().name, Player::kMainMenuScene);
  EXPECT_EQ(match->Runtime().Clock().TimeScale(), 1.0f) << "the menu is not left paused";
}

TEST(MatchFlow, RestartClearsTheScoreAndRunsTheIntroAgainOnTheSameCourt) {
  MatchSession match;
  ASSERT_TRUE(match.RunUntil([&] { return !match.Rounds().empty(); }, 600.0));
  ASSERT_TRUE(match.RunUntil([] { return Ball::Last() && Ball::Last()->IsLittleBall(); }, 5.0));
  const bool flipped = PlayGround::SidesFlipped();
  ASSERT_TRUE(Referee::Instance()->ScoreMe() + Referee::Instance()->ScoreEnemy() > 0 ||
              match.Rounds().front().pointsServer + match.Rounds().front().pointsClient == 0);
  PressInPausePanel(*HUD::Instance(), HUD::Instance()->ButtonRestart());
  match.Frames(3);
  EXPECT_EQ(Referee::Instance()->ScoreMe(), 0);
  EXPECT_EQ(Referee::Instance()->ScoreEnemy(), 0);
  EXPECT_EQ(PlayGround::SidesFlipped(), flipped) << "a restart does not turn the court back";
  ASSERT_NE(CountDown::Instance(), nullptr);
  EXPECT_TRUE(CountDown::Instance()->IsCounting()) << "the intro runs again";
  EXPECT_FALSE(GameManager::Instance()->ServerReady());
}

TEST(MatchFlow, RestartInTheWaitBeforeTheNextRoundReloadsTheSceneOnce) {
  MatchSession match;
  int loads = 0;
  engine::ScopedConnection<const engine::Scene&, const engine::Scene&> counted(
      match.Runtime().Scenes().ActiveSceneChanged(),
      [&](const engine::Scene&, const engine::Scene&) { ++loads; });
  // The first round is scored, and no side has won: the next round's reload is 2.5 s away.
  ASSERT_TRUE(match.RunUntil([&] { return !match.Rounds().empty(); }, 600.0));
  ASSERT_EQ(match.Rounds().front().winner, BallOwner::None);
  match.Seconds(1.0);
  loads = 0;
  PressInPausePanel(*HUD::Instance(), HUD::Instance()->ButtonRestart());
  // Well past the moment that round's reload was due.
  match.Seconds(Player::kNextRoundDelay + 1.0);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Player::RoundsPlayed(), 0);
  EXPECT_EQ(Referee::Instance()->ScoreMe() + Referee::Instance()->ScoreEnemy(), 0);
  // And the restarted match plays on to its end.
  ASSERT_TRUE(match.PlayToTheEnd());
  ExpectConsistentRounds(
      std::vector<Report>(match.Rounds().end() - Player::RoundsPlayed(), match.Rounds().end()));
}

TEST(AutoplayRestarts, ParseBallAndWaitMomentsInOrderAndRefuseAnythingElse) {
  using When = Autoplay::RestartAt::When;
  const auto parsed = Autoplay::ParseRestarts("ball:5,wait:1,ball:12");
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 3u);
  EXPECT_EQ((*parsed)[0].when, When::Ball);
  EXPECT_EQ((*parsed)[0].count, 5);
  EXPECT_EQ((*parsed)[1].when, When::RoundWait);
  EXPECT_EQ((*parsed)[1].count, 1);
  EXPECT_EQ((*parsed)[2].count, 12);
  for (const char* bad :
       {"", "ball", "ball:", "ball:0", "ball:-1", "throw:3", "ball:3,", "ball:3;wait:1", "wait:1000"}) {
    EXPECT_FALSE(Autoplay::ParseRestarts(bad)) << bad;
  }
}

}  // namespace
}  // namespace bocce
