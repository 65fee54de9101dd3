// Pictures of the screens around the match for people to look at: the tour of LookTour in an
// offscreen window at 1280x720 and at a phone's 2340x1080, in English and in German, at 100 and
// 150 % UI scale, saved in the build's screenshots folder as "look-<language>-<size>[-150]-<stop>.png".
// Each screen must be reached in the window and its picture written. Without a window it is
// skipped (the headless tour runs in TextContrastTest).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/SystemLanguage.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "scenes/LookTour.h"
#include "services/UiScaleSetting.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

struct ShotsCase {
  engine::SystemLanguage language;
  int width;
  int height;
  int uiScale;
};

void PrintTo(const ShotsCase& c, std::ostream* os) {
  *os << engine::SystemLanguageName(c.language) << " " << c.width << "x" << c.height << " at " << c.uiScale
      << " %";
}

class LookShots : public ::testing::TestWithParam<ShotsCase> {
 protected:
  void SetUp() override {
    engine::SetSystemLanguageOverride(GetParam().language);
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce look", error, GetParam().width, GetParam().height);
    if (!window)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
    renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
    engine::SetSystemLanguageOverride(std::nullopt);
  }

  std::string Prefix() const {
    const ShotsCase& c = GetParam();
    std::string language(engine::SystemLanguageName(c.language));
    for (char& ch : language)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "look-" + language + "-" + std::to_string(c.width) + "x" + std::to_string(c.height) +
           (c.uiScale != 100 ? "-" + std::to_string(c.uiScale) : "");
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
};

TEST_P(LookShots, EveryScreenIsReachedAndPictured) {
  const int scale = GetParam().uiScale;
  // Only the frames that are saved are drawn: the software renderer takes long over a 3D court
  // at a phone's size, and nothing but the picture needs them.
  bool draw = false;
  GameSession game(LookTour::Profile([this, scale, &draw](engine::Runtime& rt) {
    if (scale != 100) {
      EXPECT_TRUE(UiScaleSetting::SetPercent(scale, rt));
    }
    rt.AddHook(engine::FramePhase::Render, [this, &rt, &draw] {
      if (draw)
        renderer->RenderFrame(rt);
    });
  }));
  const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  int saved = 0;
  const bool walked = LookTour::Walk(game, [&](const std::string& stop) {
    draw = true;
    game.Frames(1);
    draw = false;
    const std::string file = (dir / (Prefix() + "-" + stop + ".png")).string();
    EXPECT_TRUE(renderer->SaveScreenshot(file)) << file;
    ++saved;
  });
  EXPECT_TRUE(walked);
  EXPECT_EQ(saved, static_cast<int>(std::size(LookTour::kStops)));
}

INSTANTIATE_TEST_SUITE_P(Screens, LookShots,
                         ::testing::Values(ShotsCase{engine::SystemLanguage::English, 1280, 720, 100},
                                           ShotsCase{engine::SystemLanguage::English, 2340, 1080, 100},
                                           ShotsCase{engine::SystemLanguage::German, 1280, 720, 100},
                                           ShotsCase{engine::SystemLanguage::German, 2340, 1080, 100},
                                           ShotsCase{engine::SystemLanguage::English, 1280, 720, 150},
                                           ShotsCase{engine::SystemLanguage::English, 2340, 1080, 150},
                                           ShotsCase{engine::SystemLanguage::German, 1280, 720, 150},
                                           ShotsCase{engine::SystemLanguage::German, 2340, 1080, 150}),
                         [](const auto& param) {
                           const ShotsCase& c = param.param;
                           return std::string(engine::SystemLanguageName(c.language)) + "_" +
                                  std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
                                  std::to_string(c.uiScale);
                         });

}  // namespace
}  // namespace bocce
