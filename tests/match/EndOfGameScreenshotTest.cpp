// The end of a whole match as a player sees it: the match is played headless (fast), then the
// scene is drawn in an offscreen window and saved as "end-of-game.png" in the build's
// screenshots folder for people to look at. The panel must be on screen, in front of the court.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "match/MatchSession.h"
#include "match/hud/PanelEndOfGame.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

TEST(EndOfGameScreenshot, TheEndOfGamePanelShowsOverTheCourtAfterAWholeMatch) {
  constexpr int kWidth = 1280;
  constexpr int kHeight = 720;
  std::string error;
  std::unique_ptr<engine::Window> window =
      testing_support::OpenOffscreenWindow("bocce end of game", error, kWidth, kHeight);
  if (!window)
    GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
  {
    engine::GlRenderer renderer(*window);
    bool drawing = false;
    MatchSession::Options o;
    o.seed = 5;
    o.beforeStart = [&](engine::Runtime& rt) {
      rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
      rt.AddHook(engine::FramePhase::Render, [&] {
        if (drawing)
          renderer.RenderFrame(rt);
      });
    };
    MatchSession match(o);
    ASSERT_TRUE(match.PlayToTheEnd());
    // The panel has come up and its numbers have settled; draw a few frames from here on.
    drawing = true;
    match.Seconds(1.0);
    PanelEndOfGame* panel = Player::EndOfGamePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Owner().ActiveInHierarchy());

    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(renderer.SaveScreenshot((dir / "end-of-game.png").string()));
    // The panel's light box fills the middle of the screen.
    const engine::Texture screen = renderer.ReadScreen();
    const engine::Color centre = screen.GetPixel(kWidth / 2, kHeight / 2 - 60);
    EXPECT_GT(centre.r, 0.85f);
    EXPECT_GT(centre.g, 0.85f);
    EXPECT_GT(centre.b, 0.8f);
  }
}

}  // namespace
}  // namespace bocce
