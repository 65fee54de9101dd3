// A device sent to the background while it hosts in the lobby: the other side cannot be kept
// waiting, so the networking ends and the player is back at the main menu; coming back to the
// foreground changes nothing more.
#include <gtest/gtest.h>

#include "engine/core/ApplicationLifecycle.h"
#include "engine/net/NetworkManager.h"
#include "net/DiscoveryConfig.h"
#include "net/MatchMaker.h"
#include "scenes/GameSession.h"
#include "scenes/LanLobbySteps.h"

namespace bocce {
namespace {

// Announcements stay on this machine's loopback, on a port of this test's own; the host takes
// any free port.
class LobbyBackground : public ::testing::Test {
 protected:
  void SetUp() override { KeepLanDiscoveryOnLoopback(47931); }
};

TEST_F(LobbyBackground, AHostSentToTheBackgroundStopsAndGoesBackToTheMainMenu) {
  GameSession game(GameSession::Returning());
  ASSERT_NO_FATAL_FAILURE(HostFromLanLobby(game));
  engine::NetworkManager* network = engine::NetworkManager::Of(game.Runtime());
  ASSERT_NE(MatchMaker::Instance(), nullptr);
  EXPECT_TRUE(MatchMaker::Instance()->BroadcastActive());

  auto& lifecycle = game.Runtime().AddSystem<engine::ApplicationLifecycle>();
  lifecycle.SetPaused(true);
  EXPECT_FALSE(network->IsActive()) << "the networking ends at once";
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 3.0));

  lifecycle.SetPaused(false);
  game.Frames(30);
  EXPECT_EQ(game.Scene(), "MainMenuScene");
  EXPECT_FALSE(network->IsActive());
}

TEST_F(LobbyBackground, OutsideTheLobbyTheBackgroundChangesNothing) {
  GameSession game(GameSession::Returning());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Frames(2);
  auto& lifecycle = game.Runtime().AddSystem<engine::ApplicationLifecycle>();
  lifecycle.SetPaused(true);
  game.Frames(30);
  lifecycle.SetPaused(false);
  game.Frames(30);
  EXPECT_EQ(game.Scene(), "MainMenuScene");
}

}  // namespace
}  // namespace bocce
