// A LAN partner lost in the lobby: the host is sent back to the main menu, which says why on its
// question box before it offers anything else. The guest is a bare device of its own in this
// process, connected over loopback, that goes away as soon as it has joined.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Runtime.h"
#include "engine/net/NetworkManager.h"
#include "match/MatchNetwork.h"
#include "match/hud/PanelMessage.h"
#include "scenes/GameSession.h"
#include "scenes/LanLobbySteps.h"
#include "scenes/mapchoice/MapChoiceSync.h"
#include "services/Localization.h"

namespace bocce {
namespace {

class LostPartner : public ::testing::Test {
 protected:
  void SetUp() override { KeepLanDiscoveryOnLoopback(47935); }
};

TEST_F(LostPartner, TheMainMenuSaysTheConnectionWasLostThenGoesOnAsUsual) {
  GameSession game(GameSession::Returning());
  ASSERT_NO_FATAL_FAILURE(HostFromLanLobby(game));
  engine::NetworkManager* host = engine::NetworkManager::Of(game.Runtime());

  std::optional<engine::Runtime> guest;
  guest.emplace();
  engine::NetworkManager& guestNet = engine::NetworkManager::Install(*guest);
  MatchNetwork::Register(*guest, guestNet);
  MapChoiceSync::Register(*guest, guestNet);
  ASSERT_TRUE(guestNet.StartClient("127.0.0.1", host->Port()));
  for (int i = 0; i < 600 && !(guestNet.IsConnected() && host->Connections().size() == 1); ++i) {
    guest->Step(GameSession::kFrameSeconds);
    game.Frames(1);
  }
  ASSERT_TRUE(guestNet.IsConnected());
  guestNet.Stop();
  guest->Step(GameSession::kFrameSeconds);
  guest.reset();

  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 6.0));
  game.Frames(5);
  engine::SceneObject* panelObject = game.Find("PanelMessage");
  ASSERT_NE(panelObject, nullptr);
  PanelMessage* panel = panelObject->GetComponent<PanelMessage>();
  ASSERT_TRUE(panel->IsShown()) << "the menu said nothing about the lost partner";
  EXPECT_EQ(panel->content->GetText(),
            Localization::GetString(Localization::Keys::DisconnectedScene_Disconnected).value_or("?"));
  EXPECT_TRUE(panel->buttonOk->Owner().ActiveSelf());
  panel->buttonOk->Click();
  game.Frames(2);
  EXPECT_FALSE(panel->IsShown());

  // Said once: the next visit to the menu is an ordinary one.
  ASSERT_NO_FATAL_FAILURE(EnterLanLobby(game));
  game.Script().TapElement("ButtonExit");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 3.0));
  game.Frames(5);
  // Only an active object is found by its name: a hidden question box is not.
  panelObject = game.Find("PanelMessage");
  EXPECT_TRUE(panelObject == nullptr || !panelObject->GetComponent<PanelMessage>()->IsShown());
}

}  // namespace
}  // namespace bocce
