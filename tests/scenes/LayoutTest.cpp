// Every screen of the game (and the match's ball-set list before a match), reached the way a player reaches
// it (taps on controls found by name, headless), on three landscape phone screens (1280x720, 1920x1080,
// 2340x1080) at each UI scale the settings offer (100, 125 and 150 %), checked by one LayoutChecker: touch
// areas of at least 48 dp, no overlaps, nothing cut by the screen's edge, every list scrollable to its last
// entry. While the player aims at the UI scale a game starts with (100 %), at least 70 % of the play view
// must be left free of interface (the camera window counting as interface); a larger scale is
// the player's choice to give the interface more of the screen (at 150 % every control covers
// 2.25 times its area), so there the share is only reported.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "economy/Internet.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "match/MatchTurns.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/PanelEndOfGame.h"
#include "scenes/GameSession.h"
#include "scenes/LookTour.h"
#include "scenes/store/StoreBagTap.h"
#include "scenes/tutorial/TutorialSceneUI.h"
#include "scenes/tutorial/TutorialStep.h"
#include "services/ClickEvent.h"
#include "services/UiScaleSetting.h"
#include "support/LayoutChecker.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using testing_support::LayoutChecker;

enum class Where {
  Loading,
  Menu,
  Settings,
  MapChoice,
  Lobby,
  Aiming,
  EndOfRound,
  EndOfGame,
  StoreStage,
  Bag,
  Counter,
  TutorialPanel,
  BallPicker,
};

const char* NameOf(Where where) {
  switch (where) {
    case Where::Loading:
      return "Loading";
    case Where::Menu:
      return "Menu";
    case Where::Settings:
      return "Settings";
    case Where::MapChoice:
      return "MapChoice";
    case Where::Lobby:
      return "Lobby";
    case Where::Aiming:
      return "Aiming";
    case Where::EndOfRound:
      return "EndOfRound";
    case Where::EndOfGame:
      return "EndOfGame";
    case Where::StoreStage:
      return "StoreStage";
    case Where::Bag:
      return "Bag";
    case Where::Counter:
      return "Counter";
    case Where::TutorialPanel:
      return "TutorialPanel";
    case Where::BallPicker:
      return "BallPicker";
  }
  return "?";
}

struct ScreenSize {
  int width;
  int height;
};

using LayoutCase = std::tuple<Where, ScreenSize, int>;

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& info) {
  const auto& [where, size, scale] = info.param;
  return std::string(NameOf(where)) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height) +
         "_" + std::to_string(scale);
}

constexpr double kMinFreeShareWhileAiming = 0.70;

class Layout : public ::testing::TestWithParam<LayoutCase> {
 protected:
  Where Place() const { return std::get<0>(GetParam()); }
  ScreenSize Size() const { return std::get<1>(GetParam()); }
  int Scale() const { return std::get<2>(GetParam()); }

  void SetScreen(engine::Runtime& rt) const {
    rt.AddSystem<engine::Screen>().Set(Size().width, Size().height);
    UiScaleSetting::SetPercent(Scale(), rt);
  }

  // The game from its start, as a returning player with coins to spend.
  void StartGame() {
    game.emplace(LookTour::Profile([this](engine::Runtime& rt) { SetScreen(rt); }, 250));
    ASSERT_TRUE(game->Started());
  }
  void ToMenu() {
    ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MainMenuScene"; }, 5.0));
    game->Seconds(1.5);
  }
  void Tap(const std::string& element, int frames = 60) {
    game->Script().TapElement(element).Wait(frames);
    ASSERT_TRUE(game->Play()) << element;
  }

  // A match against the computer; the player presses only the throw button.
  void StartMatch() {
    MatchSession::Options o;
    o.autoplay = false;
    o.seed = 5;
    o.beforeStart = [this](engine::Runtime& rt) { SetScreen(rt); };
    match = std::make_unique<MatchSession>(o);
    ASSERT_TRUE(SkipIntro(*match));
  }
  void Reach() {
    switch (Place()) {
      case Where::Loading:
        StartGame();
        ASSERT_EQ(game->Scene(), "LoadingScene");
        game->Frames(2);
        return;
      case Where::Menu:
        StartGame();
        ToMenu();
        return;
      case Where::Settings:
        StartGame();
        ToMenu();
        Tap("ButtonSettings");
        ASSERT_TRUE(game->Shown("PanelSettings"));
        return;
      case Where::MapChoice:
        StartGame();
        ToMenu();
        Tap("ButtonSinglePlayer", 40);
        Tap("ButtonEasy", 2);
        ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MapChoiceScene"; }, 5.0));
        game->Seconds(1.0);
        return;
      case Where::Lobby:
        StartGame();
        ToMenu();
        Tap("ButtonLocal", 2);
        ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "LobbyScene"; }, 3.0));
        game->Seconds(1.0);
        return;
      case Where::StoreStage:
      case Where::Bag:
      case Where::Counter:
        StartGame();
        ToMenu();
        Tap("ButtonStore", 2);
        ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "StoreScene"; }, 3.0));
        game->Seconds(1.0);
        if (Place() == Where::StoreStage)
          return;
        TapStoreBag(*game, 4);
        if (Place() == Where::Bag)
          return;
        Tap("ButtonCheckout");
        ASSERT_TRUE(game->Shown("ItemInvoice"));
        return;
      case Where::TutorialPanel:
        StartGame();
        ToMenu();
        Tap("ButtonTutorial", 2);
        ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "BocceScene"; }, 5.0));
        ASSERT_TRUE(game->RunUntil(
            [&] {
              return game->Shown("PanelMessage" + TutorialSceneUI::StepName(TutorialStep::ShowAimOption));
            },
            6.0));
        game->Seconds(1.0);
        return;
      case Where::BallPicker: {
        // The intro of a new match, with the ball-set list opened from its button.
        MatchSession::Options o;
        o.autoplay = false;
        o.beforeStart = [this](engine::Runtime& rt) { SetScreen(rt); };
        match = std::make_unique<MatchSession>(o);
        ASSERT_TRUE(
            match->RunUntil([] { return HUD::Instance() && HUD::Instance()->DropDownSelectBall(); }, 2.0));
        match->Seconds(0.5);
        DropDownControl& picker = *HUD::Instance()->DropDownSelectBall();
        if (!picker.dropDown->Owner().ActiveSelf())
          picker.button->Click();
        match->Seconds(0.6);
        ASSERT_TRUE(picker.dropDown->Owner().ActiveInHierarchy());
        return;
      }
      case Where::Aiming:
        StartMatch();
        ASSERT_TRUE(ThrowUntil(
            *match, [] { return MyBallWaits() && !Ball::Last()->IsLittleBall(); }, 300.0));
        match->Seconds(1.2);
        return;
      case Where::EndOfRound:
        StartMatch();
        ASSERT_TRUE(ThrowUntil(
            *match, [this] { return !match->Rounds().empty(); }, 600.0));
        match->Seconds(1.2);
        return;
      case Where::EndOfGame:
        StartMatch();
        ASSERT_TRUE(ThrowUntil(
            *match, [this] { return match->Decided(); }, 3600.0));
        match->Seconds(1.0);
        ASSERT_TRUE(Player::EndOfGamePanel() && Player::EndOfGamePanel()->Owner().ActiveInHierarchy());
        return;
    }
  }

  engine::Runtime& Runtime() { return match ? match->Runtime() : game->Runtime(); }

  // The camera window drawn over the main view, in screen pixels; none while it is off.
  std::vector<engine::Rect> CameraWindows() const {
    const HUD* hud = HUD::Instance();
    const engine::Camera* window = hud ? hud->WindowCamera() : nullptr;
    if (!window || !window->Owner().ActiveInHierarchy() || !window->Enabled())
      return {};
    return {window->PixelRect(Size().width, Size().height)};
  }

  std::optional<GameSession> game;
  std::unique_ptr<MatchSession> match;
};

TEST_P(Layout, FitsThumbsAndTheScreen) {
  Reach();
  ASSERT_FALSE(HasFatalFailure());
  LayoutChecker checker(Runtime());
  std::string all;
  for (const std::string& problem : checker.Problems())
    all += "  " + problem + "\n";
  EXPECT_TRUE(all.empty()) << NameOf(Place()) << ":\n" << all;
  if (Place() == Where::Aiming) {
    // The camera window covers no control and leaves the court's far end in view: the far line
    // of the target area (metres, round 1: the thrower at +z) is seen in the middle.
    const std::vector<engine::Rect> windows = CameraWindows();
    ASSERT_EQ(windows.size(), 1u) << "no camera window while aiming";
    for (const std::string& problem : checker.ControlsUnder(windows.front(), "the camera window"))
      ADD_FAILURE() << problem;
    const engine::Camera* eye = ClickEvent::MainCamera(Runtime());
    ASSERT_NE(eye, nullptr);
    const engine::Rect view{0.0f, 0.0f, static_cast<float>(Size().width), static_cast<float>(Size().height)};
    for (float x : {-2.0f, 0.0f, 2.0f}) {
      const glm::vec3 p = eye->WorldToScreenPoint({x, 0.0f, -13.25f});
      const bool seen = p.z > 0.0f && view.Contains({p.x, p.y});
      ASSERT_TRUE(seen) << "the far end at x " << x << " is not in the play view";
      EXPECT_FALSE(windows.front().Contains({p.x, p.y}))
          << "the camera window " << LayoutChecker::Describe(windows.front()) << " covers the far end at x "
          << x;
    }
    const double free = checker.FreeShare(windows);
    RecordProperty("FreeShareOfPlayView", std::to_string(free));
    std::cout << "free share of the play view while aiming: " << free << "\n";
    if (Scale() == UiScaleSetting::kDefault) {
      EXPECT_GE(free, kMinFreeShareWhileAiming) << "covered by:\n" << checker.Coverers();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Layout,
                         ::testing::Combine(::testing::Values(Where::Loading, Where::Menu, Where::Settings,
                                                              Where::MapChoice, Where::Lobby, Where::Aiming,
                                                              Where::EndOfRound, Where::EndOfGame,
                                                              Where::StoreStage, Where::Bag, Where::Counter,
                                                              Where::TutorialPanel, Where::BallPicker),
                                            ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1920, 1080},
                                                              ScreenSize{2340, 1080}),
                                            ::testing::Values(100, 125, 150)),
                         CaseName);

}  // namespace
}  // namespace bocce
