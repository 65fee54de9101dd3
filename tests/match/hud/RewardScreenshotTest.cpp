// The in-match reward's question and the house advertisement as a player sees them, drawn in an
// offscreen window and saved as "reward-panel.png" and "ad-panel*.png" (counting down, skip, close) in the
// build's screenshots folder for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/PlatformSetup.h"
#include "economy/BallCharacteristics.h"
#include "engine/core/Runtime.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelReward.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

TEST(RewardScreenshot, TheRewardQuestionAndTheHouseAdvertisementFillTheScreen) {
  constexpr int kWidth = 1280;
  constexpr int kHeight = 720;
  std::string error;
  std::unique_ptr<engine::Window> window =
      testing_support::OpenOffscreenWindow("bocce reward", error, kWidth, kHeight);
  if (!window)
    GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
  const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  {
    engine::GlRenderer renderer(*window);
    engine::Runtime rt;
    rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
    rt.AddSystem<engine::EventSystem>(rt).Ui().SetScreenSize({kWidth, kHeight});
    rt.AddHook(engine::FramePhase::Render, [&] { renderer.RenderFrame(rt); });
    engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(rt, "Canvas");
    engine::UiBuilder::CreatePanel(canvas.Owner(), "Court", engine::UiBuilder::Box::Fill(),
                                   engine::Color{0.3f, 0.5f, 0.3f, 1.0f});
    const MatchPanelsBuilder::Built panels = MatchPanelsBuilder::Build(canvas.Owner());
    panels.panelReward->Show(17, 2, 1, 0, true, [](bool) {});
    // The dialog grows and fades in over a fifth of a second: the picture is of it once it is in.
    for (int i = 0; i < 15; ++i)
      rt.Step(1.0 / 60.0);
    ASSERT_TRUE(renderer.SaveScreenshot((dir / "reward-panel.png").string()));
    const engine::Color box = renderer.ReadScreen().GetPixel(kWidth / 2, kHeight / 2 + 120);
    EXPECT_GT(box.r, 0.85f) << "the light box is in the middle";

    BallCharacteristics::ResetForTesting();
    engine::LocalAdService ads;
    ads.SetContent(PlatformSetup::HouseAd());
    ads.Show("rewardedVideo", [](engine::AdService::ShowResult) {});
    for (int i = 0; i < 90; ++i)
      rt.Step(1.0 / 60.0);
    ASSERT_TRUE(renderer.SaveScreenshot((dir / "ad-panel.png").string()));
    const engine::Color corner = renderer.ReadScreen().GetPixel(20, 20);
    const engine::Color background = ads.Content().background;
    EXPECT_NEAR(corner.r, background.r, 0.05f) << "the advertisement covers the whole screen";
    EXPECT_NEAR(corner.b, background.b, 0.05f);
    // Skip now, the close button once the countdown is over.
    for (int i = 0; i < 60; ++i)
      rt.Step(1.0 / 60.0);
    ASSERT_TRUE(renderer.SaveScreenshot((dir / "ad-panel-skip.png").string()));
    for (int i = 0; i < static_cast<int>(ads.GetOptions().countdownSeconds * 60); ++i)
      rt.Step(1.0 / 60.0);
    ASSERT_TRUE(renderer.SaveScreenshot((dir / "ad-panel-close.png").string()));
  }
}

}  // namespace
}  // namespace bocce
