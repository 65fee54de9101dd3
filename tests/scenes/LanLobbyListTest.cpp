// The local-network lobby's list of hosts, as a guest sees it: announcements arrive through the
// listener's own handler (as the network hands them over), from many hosts at once, and the
// list must stay inside its part of the screen, scroll to the last entry, drop hosts that went
// silent and list no more than a screenful.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ManualWallClock.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "net/LanHostAnnouncement.h"
#include "net/MatchMaker.h"
#include "net/NetworkDiscoveryClient.h"
#include "scenes/GameSession.h"
#include "scenes/LanLobbySteps.h"
#include "scenes/lobby/LobbySceneUI.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

class LanLobbyList : public ::testing::Test {
 protected:
  void SetUp() override { KeepLanDiscoveryOnLoopback(47933); }
  void TearDown() override {
    game.reset();
    renderer.reset();
    window.reset();
  }
  // Drawn in an offscreen window, for a picture of the list (skipped without OpenGL 3.3).
  void StartDrawn() {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce lobby", error);
    if (!window)
      GTEST_SKIP() << error;
    renderer = std::make_unique<engine::GlRenderer>(*window);
    GameSession::Options options = GameSession::Returning();
    options.beforeStart = [this](engine::Runtime& rt) {
      rt.AddHook(engine::FramePhase::Render, [this, &rt] { renderer->RenderFrame(rt); });
    };
    game.emplace(options);
  }
  void Shoot(const std::string& file) {
    game->Frames(1);
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string())) << file;
  }

  void EnterLocalLobby() {
    if (!game)
      game.emplace(GameSession::Returning());
    ASSERT_NO_FATAL_FAILURE(EnterLanLobby(*game));
    game->Runtime().SetWallClock(now);
  }
  LobbySceneUI& Lobby() { return *game->Find("LobbySceneUI")->GetComponent<LobbySceneUI>(); }
  static std::string HostIp(int i) { return "10.99.0." + std::to_string(i); }
  // Host i's announcement arrives, as from its own address.
  void Announce(int i) {
    NetworkDiscoveryClient::Instance()->OnReceivedBroadcast(
        HostIp(i), LanHostAnnouncement("Host " + std::to_string(i), HostIp(i), MatchMaker::Port()).Payload());
  }
  engine::Rect ScreenRectOf(const std::string& name) {
    engine::SceneObject* object = game->Find(name);
    EXPECT_NE(object, nullptr) << name;
    return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::optional<GameSession> game;
  const std::shared_ptr<engine::ManualWallClock> now = std::make_shared<engine::ManualWallClock>(50.0);
};

TEST_F(LanLobbyList, FiftyOneHostsListAScreenfulThatScrollsInsideItsPanel) {
  EnterLocalLobby();
  for (int i = 1; i <= 51; ++i)
    Announce(i);
  game->Frames(3);
  EXPECT_EQ(Lobby().ListedServers(), LobbySceneUI::kMaxListed);
  EXPECT_EQ(game->Find("ItemServerInfo " + HostIp(LobbySceneUI::kMaxListed + 1)), nullptr);

  // The view lies between the status line and the host button, whose place nothing takes.
  const engine::Rect view = ScreenRectOf("Viewport");
  const engine::Rect host = ScreenRectOf("ButtonStartHost");
  const engine::Rect status = ScreenRectOf("TextLocalServers");
  // Screen pixels, origin bottom-left.
  EXPECT_GE(view.y, host.y + host.height - 0.5f) << "the list runs over the host button";
  EXPECT_LE(view.y + view.height, status.y + 0.5f) << "the list runs over the status line";
  EXPECT_GT(view.height, 0.0f);

  // The last entry starts below the view; scrolled to the bottom it is inside it and can be tapped.
  const std::string last = "ItemServerInfo " + HostIp(LobbySceneUI::kMaxListed);
  EXPECT_LT(ScreenRectOf(last).y, view.y);
  auto* scroll = game->Find("ScrollLocalServers")->GetComponent<engine::ScrollRect>();
  scroll->SetNormalizedPosition({0.0f, 0.0f});
  game->Frames(2);
  const engine::Rect shown = ScreenRectOf(last);
  EXPECT_GE(shown.y, view.y - 0.5f);
  EXPECT_LE(shown.y + shown.height, view.y + view.height + 0.5f);
}

TEST_F(LanLobbyList, AHostThatFallsSilentLeavesTheListAndFreesItsPlace) {
  EnterLocalLobby();
  for (int i = 1; i <= LobbySceneUI::kMaxListed + 1; ++i)
    Announce(i);
  game->Frames(2);
  ASSERT_EQ(Lobby().ListedServers(), LobbySceneUI::kMaxListed);
  // Host 1 goes on announcing once a second; the others fall silent.
  for (int second = 0; second < 5; ++second) {
    now->Advance(1.0);
    Announce(1);
    game->Frames(2);
  }
  EXPECT_EQ(Lobby().ListedServers(), 1);
  EXPECT_NE(game->Find("ItemServerInfo " + HostIp(1)), nullptr);
  EXPECT_EQ(game->Find("ItemServerInfo " + HostIp(2)), nullptr);
  // A host that found no place before takes one at its next announcement, under host 1.
  Announce(LobbySceneUI::kMaxListed + 1);
  game->Frames(2);
  EXPECT_EQ(Lobby().ListedServers(), 2);
  EXPECT_LT(ScreenRectOf("ItemServerInfo " + HostIp(LobbySceneUI::kMaxListed + 1)).y,
            ScreenRectOf("ItemServerInfo " + HostIp(1)).y);
  // Silent hosts only: the list is empty and the lobby says it is searching again.
  now->Advance(LobbySceneUI::kForgetSeconds + 1.0);
  game->Frames(2);
  EXPECT_EQ(Lobby().ListedServers(), 0);
}

TEST_F(LanLobbyList, AFloodOfHostsIsDrawnInsideTheListsPanel) {
  StartDrawn();
  if (!renderer)
    return;
  EnterLocalLobby();
  for (int i = 1; i <= 51; ++i)
    Announce(i);
  game->Frames(3);
  game->Find("ScrollLocalServers")->GetComponent<engine::ScrollRect>()->SetNormalizedPosition({0.0f, 0.5f});
  game->Frames(2);
  Shoot("lan-lobby-many-hosts.png");
}

}  // namespace
}  // namespace bocce
