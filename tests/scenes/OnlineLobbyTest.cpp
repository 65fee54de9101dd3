// Online play from the main menu's "Online" button, against a real match-making service in this
// process (loopback, free ports). With nobody to meet, the progress panel shows the match
// maker's reports in order and, once the drawn 25 to 59 seconds have passed on the match maker's
// clock (driven by the test), the computer takes the opponent's place and the map choice opens.
// With no service at all the same happens. "DisconnectedScene" pays out what was earned, once
// (tests/app/online_match.sh sends a host there by ending its guest in the middle of a match).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "engine/core/ManualWallClock.h"
#include "engine/net/NetworkManager.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MatchmakingClient.h"
#include "engine/ui/Text.h"
#include "matchmaker/MatchmakingService.h"
#include "net/MatchMaker.h"
#include "scenes/GameSession.h"
#include "services/GameManager.h"
#include "services/Localization.h"

namespace bocce {
namespace {

std::string Line(Localization::Keys key) {
  return Localization::GetString(key).value_or("?");
}

class OnlineLobby : public ::testing::Test {
 protected:
  void SetUp() override {
    matchmaker::MatchmakingServiceOptions options;
    options.port = 0;
    options.relayPort = 0;
    options.requestsPerSecond = 0;
    service_ = std::make_unique<matchmaker::MatchmakingService>(options, serviceClock_);
    std::string error;
    ASSERT_TRUE(service_->Start(error)) << error;
    MatchMaker::SetServiceUrl("http://127.0.0.1:" + std::to_string(service_->HttpPort()));
  }
  void TearDown() override { engine::HttpClient::WaitIdle(5.0); }

  // From the main menu into the online lobby; the match maker's clock is the test's from then on.
  void EnterOnlineLobby(GameSession& game) {
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
    game.Frames(2);
    game.Script().TapElement("ButtonOnline");
    ASSERT_TRUE(game.Play());
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "LobbyScene"; }, 3.0));
    ASSERT_NE(MatchMaker::Instance(), nullptr);
    game.Runtime().SetWallClock(now_);
  }
  // Frames until `done`, for as long as answers from the service's threads may take (at most
  // 10 s of wall-clock time): the lobby's own waits are on the match maker's clock, which stands.
  static bool RunUntilAnswered(GameSession& game, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      game.Frames(1);
      std::this_thread::yield();
    }
    return done();
  }
  std::string Progress(GameSession& game) {
    engine::SceneObject* object = game.Find("TextMatchmakerProgress");
    engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "";
  }
  // The reports of an attempt that finds nobody, in their order.
  static std::string Unanswered() {
    std::string starting = Line(Localization::Keys::MatchMaker_Starting);
    starting.replace(starting.find("{0}"), 3, "1");
    return starting + "\n" + Line(Localization::Keys::MatchMaker_Searching) + "\n" +
           Line(Localization::Keys::MatchMaker_NoAvailableMatchies) + "\n" +
           Line(Localization::Keys::MatchMaker_CreatingMatch) + "\n" +
           Line(Localization::Keys::MatchMaker_WaitingForPlayer);
  }
  // Waits past the drawn time on the test's clock and checks the computer comes only then.
  void ExpectComputerAfterTheWait(GameSession& game) {
    const int wait = MatchMaker::Instance()->FallbackSeconds();
    EXPECT_GE(wait, MatchMaker::kFallbackMinSeconds);
    EXPECT_LE(wait, MatchMaker::kFallbackMaxSeconds);
    now_->Advance(wait - 0.5);
    game.Seconds(2.0);
    EXPECT_EQ(game.Scene(), "LobbyScene") << "the computer came before the wait was over";
    now_->Advance(1.0);
    ASSERT_TRUE(RunUntilAnswered(game, [&] { return game.Scene() == "MapChoiceScene"; }));
    EXPECT_TRUE(GameManager::Instance()->IsFakeMp());
  }

  matchmaker::SteadyClock serviceClock_;
  std::unique_ptr<matchmaker::MatchmakingService> service_;
  const std::shared_ptr<engine::ManualWallClock> now_ = std::make_shared<engine::ManualWallClock>(100.0);
};

TEST_F(OnlineLobby, WithNobodyToMeetTheReportsComeInOrderAndTheComputerPlaysAfterTheWait) {
  GameSession game(GameSession::Returning());
  EnterOnlineLobby(game);
  ASSERT_TRUE(RunUntilAnswered(game, [&] { return Progress(game) == Unanswered(); })) << Progress(game);
  engine::NetworkManager* network = engine::NetworkManager::Of(game.Runtime());
  // The match is on the list and this device waits for its guest at the relay.
  ASSERT_TRUE(RunUntilAnswered(game, [&] { return network->IsServer(); }));
  ExpectComputerAfterTheWait(game);
}

TEST_F(OnlineLobby, WithNoServiceTheDeviceWaitsThenPlaysTheComputer) {
  service_->Stop();
  GameSession game(GameSession::Returning());
  EnterOnlineLobby(game);
  ASSERT_TRUE(RunUntilAnswered(game, [&] { return Progress(game) == Unanswered(); })) << Progress(game);
  ExpectComputerAfterTheWait(game);
}

// A host that listed its match and died: its record outlives it, the guest takes its seat and
// dials the relay, where nobody ever answers. The guest gives the seat up a few seconds later and
// starts match making again in the lobby, instead of hanging on "Connecting" and then reporting a
// lost opponent it never had.
TEST_F(OnlineLobby, AGuestWhoseHostNeverReachesTheRelayGivesUpAndStartsAgainInTheLobby) {
  GameSession game(GameSession::Returning());
  bool listed = false;
  engine::MatchmakingClient(MatchMaker::ServiceUrl())
      .CreateMatch(
          MatchMaker::kMatchName, MatchMaker::kMatchSize,
          [&](bool success, const std::string&, const engine::MatchmakingSeat&) { listed = success; });
  ASSERT_TRUE(RunUntilAnswered(game, [&] { return listed; }));
  EnterOnlineLobby(game);
  engine::NetworkManager* network = engine::NetworkManager::Of(game.Runtime());
  ASSERT_TRUE(RunUntilAnswered(game, [&] { return network->IsActive() && !network->IsServer(); }))
      << Progress(game);
  EXPECT_NE(Progress(game).find(Line(Localization::Keys::MatchMaker_ConnectingToMatch)), std::string::npos);

  now_->Advance(MatchMaker::kHostAnswerSeconds - 1.0);
  game.Frames(10);
  EXPECT_FALSE(network->IsServer()) << "gave up before the host had its few seconds";

  now_->Advance(2.0);
  std::string again = Line(Localization::Keys::MatchMaker_Starting);
  again.replace(again.find("{0}"), 3, "2");
  ASSERT_TRUE(RunUntilAnswered(game, [&] { return Progress(game).find(again) != std::string::npos; }))
      << Progress(game);
  // The dead match is off the list now: this device hosts one of its own and waits in the lobby.
  ASSERT_TRUE(RunUntilAnswered(game, [&] { return network->IsServer(); })) << Progress(game);
  EXPECT_EQ(game.Scene(), "LobbyScene");
  ExpectComputerAfterTheWait(game);
}

// The disconnected scene on its own: points gained are paid with the online award, once.
TEST(DisconnectedScene, PaysThePointsGainedWithTheOnlineAwardOnce) {
  GameSession game(GameSession::Returning());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  GameManager::Instance()->StartGlobalMP();
  const std::int32_t before = Settings::Data().GetPoints();
  ScoreManager::SetPoints(35);
  game.Runtime().Scenes().LoadScene("DisconnectedScene");
  game.Frames(3);
  const auto text = [&](const char* name) {
    engine::SceneObject* object = game.Find(name);
    return object ? object->GetComponent<engine::Text>()->GetText() : std::string("(missing)");
  };
  EXPECT_EQ(text("TextPoints"), "135");
  EXPECT_EQ(text("TextCoins"), "13");
  EXPECT_EQ(text("Text"), Line(Localization::Keys::DisconnectedScene_StillGetPoints));
  EXPECT_EQ(Settings::Data().GetPoints(), before + 135);

  // Back again with nothing gained since: the opponent's loss is told, nothing is paid.
  game.Runtime().Scenes().LoadScene("DisconnectedScene");
  game.Frames(3);
  EXPECT_EQ(text("TextPoints"), "0");
  EXPECT_EQ(text("TextCoins"), "0");
  EXPECT_EQ(text("Text"), Line(Localization::Keys::DisconnectedScene_Disconnected));
  EXPECT_EQ(Settings::Data().GetPoints(), before + 135);

  game.Script().TapElement("ButtonMainMenu");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 3.0));
}

}  // namespace
}  // namespace bocce
