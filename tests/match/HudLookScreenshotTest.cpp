// The match's HUD as a player sees it on a phone, in English and in German, at 1280x720 and at
// 2340x1080 (a 19.5:9 phone), at 100 % and at 150 % UI scale: three moments of one match each,
// drawn in an offscreen window and saved in the build's screenshots folder for people to look
// at, as "hud-<moment>-<width>x<height>-<scale>-<language>.png":
//   "first-aim"     the local player's first aim of the match, with the aim's one-line hint;
//   "aiming"        the local player's regular ball waits on the spot, the play layout is in;
//   "end-of-round"  the name panels have met in the middle after the first round;
//   "end-of-game"   the end-of-game panel over the court.
// The player presses only the throw button (the aim stays where the match put it).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SystemLanguage.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "match/MatchTurns.h"
#include "match/hud/HUD.h"
#include "match/hud/PanelEndOfGame.h"
#include "services/UiScaleSetting.h"
#include "support/OffscreenWindow.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

struct Look {
  int width;
  int height;
  int scalePercent;
  engine::SystemLanguage language;
  const char* languageName;
};

std::string LookName(const Look& look) {
  return std::to_string(look.width) + "x" + std::to_string(look.height) + "-" +
         std::to_string(look.scalePercent) + "-" + look.languageName;
}

std::string LookCaseName(const ::testing::TestParamInfo<Look>& info) {
  return testing_support::CaseName(LookName(info.param));
}

class HudLookScreenshot : public ::testing::TestWithParam<Look> {
 protected:
  void SetUp() override {
    const Look& look = GetParam();
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce hud", error, look.width, look.height);
    if (!window)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
    renderer = std::make_unique<engine::GlRenderer>(*window);
    engine::SetSystemLanguageOverride(look.language);
    MatchSession::Options o;
    o.autoplay = false;
    o.seed = 5;
    o.beforeStart = [this, look](engine::Runtime& rt) {
      rt.AddSystem<engine::Screen>().Set(look.width, look.height);
      UiScaleSetting::SetPercent(look.scalePercent, rt);
      rt.AddHook(engine::FramePhase::Render, [this, &rt] {
        if (drawing)
          renderer->RenderFrame(rt);
      });
    };
    match = std::make_unique<MatchSession>(o);
  }
  void TearDown() override {
    match.reset();
    renderer.reset();
    window.reset();
  }

  static bool BothSidesInPlay() {
    bool server = false;
    bool client = false;
    for (const Ball* ball : Ball::PlayBalls())
      (ball->Owner() == BallOwner::Server ? server : client) = true;
    return server && client;
  }
  // Draws a few frames and saves the last under the moment's name.
  void Shoot(const std::string& moment) {
    drawing = true;
    match->Frames(3);
    drawing = false;
    const std::filesystem::path dir = std::filesystem::path(BOCCE_SCREENSHOT_DIR) / "hud";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / ("hud-" + moment + "-" + LookName(GetParam()) + ".png");
    EXPECT_TRUE(renderer->SaveScreenshot(file.string())) << file;
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<MatchSession> match;
  bool drawing = false;
};

TEST_P(HudLookScreenshot, AimingEndOfRoundAndEndOfGame) {
  ASSERT_TRUE(SkipIntro(*match));

  ASSERT_TRUE(match->RunUntil(MyBallWaits, 300.0));
  match->Seconds(1.2);
  Shoot("first-aim");

  ASSERT_TRUE(ThrowUntil(
      *match,
      [] {
        const Ball* ball = Ball::Last();
        return MyBallWaits() && !ball->IsLittleBall() && BothSidesInPlay();
      },
      300.0));
  // The play layout's slides take a second.
  match->Seconds(1.2);
  ASSERT_EQ(HUD::Shown(), false);
  Shoot("aiming");

  ASSERT_TRUE(ThrowUntil(
      *match, [this] { return !match->Rounds().empty(); }, 600.0));
  // The name panels take a second to meet in the middle.
  match->Seconds(1.2);
  Shoot("end-of-round");

  ASSERT_TRUE(ThrowUntil(
      *match, [this] { return match->Decided(); }, 3600.0));
  match->Seconds(1.0);
  const PanelEndOfGame* panel = Player::EndOfGamePanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->Owner().ActiveInHierarchy());
  Shoot("end-of-game");
}

INSTANTIATE_TEST_SUITE_P(PhonesInLandscape, HudLookScreenshot,
                         ::testing::Values(Look{1280, 720, 100, engine::SystemLanguage::English, "en"},
                                           Look{2340, 1080, 100, engine::SystemLanguage::English, "en"},
                                           Look{1280, 720, 150, engine::SystemLanguage::English, "en"},
                                           Look{2340, 1080, 150, engine::SystemLanguage::English, "en"},
                                           Look{1280, 720, 100, engine::SystemLanguage::German, "de"},
                                           Look{2340, 1080, 100, engine::SystemLanguage::German, "de"},
                                           Look{1280, 720, 150, engine::SystemLanguage::German, "de"},
                                           Look{2340, 1080, 150, engine::SystemLanguage::German, "de"}),
                         LookCaseName);

}  // namespace
}  // namespace bocce
