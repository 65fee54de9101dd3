/*
 * Steps a runtime by hand, one short frame at a time, and reads what a scene fader did from the
 * overlay's draw list and the display settings. The first fader of a game skips its fade; a later
 * one covers the screen, pauses, then uncovers the new scene, and after a static scene it first
 * fades that scene's last picture to the colour. The just-started flag and the background picture
 * are static, so one fader hands them on to the next. The rotator test at the end uses the same
 * stepping on a runtime of its own.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Rotator.h"
#include "services/SceneFader.h"
#include "services/ScreenshotManager.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

using engine::DeviceOrientation;

class SceneFaderTest : public ::testing::Test {
 protected:
  // Twenty frames make one second, so with the settings of MakeFader the delay of 0.5 s lasts ten
  // frames and a fade of 1 s twenty.
  static constexpr double kFrame = 0.05;

  void SetUp() override { rt.AddSystem<engine::Screen>().Set(320, 240); }

  // The settings are made after the component is added but before the next Step, so a test has to
  // step once before it looks at the fader's effect.
  SceneFader& MakeFader(const std::string& name, bool staticScene, DeviceOrientation orientation) {
    SceneFader& fader = rt.CreateObject(name).AddComponent<SceneFader>();
    fader.SetDuration(1.0f);
    fader.SetFadeInDelay(0.5f);
    fader.SetStaticScene(staticScene);
    fader.SetOrientation(orientation);
    return fader;
  }
  const engine::UiDrawList& Drawn() const { return overlay.LastDrawList(); }
  DeviceOrientation Orientation() const { return display.Orientation(); }

  // Members are destroyed in reverse order, so the capture outlives the runtime. The two
  // references below are initialised from rt and have to stay after it.
  testing_support::LogCapture log;
  engine::Runtime rt;
  engine::Overlay& overlay = rt.AddSystem<engine::Overlay>(rt);
  engine::DisplaySettings& display = rt.AddSystem<engine::DisplaySettings>();
};

// Nothing here sets the just-started flag: the test counts on it being set at the start and
// expects the first pass to clear it.
TEST_F(SceneFaderTest, TheFirstSceneIsNotFadedButGetsItsOrientationAtOnce) {
  // The fader removes itself, so it is held by a Ref, which turns false once its target is gone; a
  // plain reference would dangle.
  engine::Ref<SceneFader> fader(MakeFader("Fader", false, DeviceOrientation::LandscapeLeft));
  rt.Step(kFrame);
  EXPECT_EQ(Orientation(), DeviceOrientation::LandscapeLeft);
  EXPECT_FALSE(SceneFader::GameJustStarted());
  EXPECT_FALSE(fader) << "removed on its first pass";
  EXPECT_TRUE(Drawn().commands.empty());
  EXPECT_FALSE(SceneFader::Background()) << "not a static scene";

  // The next fader fades, even with the same setting.
  engine::Ref<SceneFader> next(MakeFader("Next", false, DeviceOrientation::Portrait));
  rt.Step(kFrame);
  EXPECT_TRUE(next);
  EXPECT_EQ(Drawn().commands.size(), 1u);
}

// Follows one fader through its whole life: first pass at 0.05 s, covered until 0.55 s, then about
// one second of falling alpha until it is gone.
TEST_F(SceneFaderTest, AfterANonStaticSceneItStartsCoveredWaitsThenUncoversInItsDuration) {
  // Without this the fader would count as the first of the game and skip the fade.
  SceneFader::SetGameJustStarted(false);
  SceneFader& made = MakeFader("Fader", false, DeviceOrientation::Portrait);
  made.SetColor(engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
  engine::Ref<SceneFader> fader(made);

  rt.Step(kFrame);
  ASSERT_EQ(Drawn().commands.size(), 1u) << "no picture of the last scene to show";
  // This refers into the overlay's own list, so it is read only before the next Step.
  const engine::UiDrawCommand& cover = Drawn().commands[0];
  EXPECT_EQ(cover.rect, (engine::Rect{0, 0, 320, 240}));
  EXPECT_FLOAT_EQ(cover.color.a, 1.0f);
  ASSERT_TRUE(cover.texture);
  EXPECT_EQ(cover.texture->GetPixel(0, 0), (engine::Color{0.0f, 0.0f, 1.0f, 1.0f}))
      << "one pixel of the colour";
  EXPECT_TRUE(fader->IsFadeIn());
  EXPECT_TRUE(fader->WaitForDelay());

  // The covered pause: fully covered for fadeInDelay, the orientation turning halfway.
  double t = kFrame;
  // The limit of 5 s ends the loop if the pause never does; the check of t below then fails.
  while (fader->WaitForDelay() && t < 5.0) {
    EXPECT_FLOAT_EQ(Drawn().commands.at(0).color.a, 1.0f) << "at " << t;
    // Comparing two truth values checks both sides of the turn: not yet Portrait before 0.30 s
    // (0.05 + half of 0.5), and Portrait from then on. The 1e-9 allows for the rounding of the
    // summed frame times.
    EXPECT_EQ(Orientation() == DeviceOrientation::Portrait, t >= kFrame + 0.25 - 1e-9) << "at " << t;
    rt.Step(kFrame);
    t += kFrame;
  }
  EXPECT_NEAR(t, kFrame + 0.5, 1e-6) << "covered for fadeInDelay after the first pass";

  // Uncovering: alpha falls steadily to zero over `duration`, then the fader is gone.
  float previous = 2.0f;
  const double uncoverStart = t;
  // The list is checked before each step, while the Ref still shows the fader alive; the step that
  // removes it ends the loop. The starting value of 2 lies above every alpha, so the first
  // comparison passes.
  while (fader && t < 5.0) {
    ASSERT_EQ(Drawn().commands.size(), 1u);
    EXPECT_LT(Drawn().commands[0].color.a, previous);
    previous = Drawn().commands[0].color.a;
    rt.Step(kFrame);
    t += kFrame;
  }
  EXPECT_FALSE(fader);
  // The first pass's step already went past 1, so one extra frame may be needed.
  EXPECT_NEAR(t - uncoverStart, 1.0, kFrame + 1e-6);
  EXPECT_FALSE(SceneFader::Background());
}

// Two scenes in a row: Menu leaves its picture behind, and Match fades that picture out under its
// own cover.
TEST_F(SceneFaderTest, AfterAStaticSceneItsLastPictureFadesToTheColourBeforeThePause) {
  // What the window's back buffer would hold: a red screen.
  auto red = std::make_shared<engine::Texture>(320, 240);
  // The source hands out the same shared texture, so the checks below can compare handles instead
  // of pixels.
  rt.AddSystem<engine::ScreenCapture>(rt).SetSource([&] { return red; });
  rt.Scenes().Register("Menu",
                       [this](engine::Runtime&) { MakeFader("Fader", true, DeviceOrientation::Portrait); });
  rt.Scenes().Register(
      "Match", [this](engine::Runtime&) { MakeFader("Fader", false, DeviceOrientation::LandscapeLeft); });
  rt.Scenes().LoadScene("Menu");
  rt.Step(kFrame);  // the first fader of the game skips, and its static scene leaves a picture
  EXPECT_EQ(SceneFader::Background(), red);

  rt.Scenes().LoadScene("Match");
  rt.Step(kFrame);
  // Commands are drawn in order: the old picture comes first and the colour lies over it.
  ASSERT_EQ(Drawn().commands.size(), 2u);
  EXPECT_EQ(Drawn().commands[0].texture, red) << "the last picture under the cover";
  EXPECT_EQ(Drawn().commands[0].rect, (engine::Rect{0, 0, 320, 240}));
  EXPECT_FLOAT_EQ(Drawn().commands[1].color.a, 0.0f) << "the cover starts clear";

  // The scene's builder drops the reference it gets from MakeFader, so the fader is looked up in
  // the runtime.
  auto* fader = rt.FindObjectOfType<SceneFader>();
  ASSERT_NE(fader, nullptr);
  std::vector<float> covers;
  while (!fader->WaitForDelay() && covers.size() < 100) {
    rt.Step(kFrame);
    // The cover is the last command whether or not the picture is still drawn beneath it, so this
    // holds for the final pass too, when the picture goes.
    covers.push_back(Drawn().commands.back().color.a);
  }
  // With the first pass, twenty passes of 0.05 s reach full cover (one more if the float sum
  // falls just short); the picture goes when it is reached.
  EXPECT_NEAR(static_cast<double>(covers.size() + 1), 20.0, 1.0);
  for (std::size_t i = 1; i < covers.size(); ++i)
    EXPECT_GT(covers[i], covers[i - 1]);
  EXPECT_FALSE(SceneFader::Background());
  // Portrait was set by the fader of Menu; Match asks for LandscapeLeft.
  EXPECT_EQ(Orientation(), DeviceOrientation::Portrait) << "the new orientation waits for the pause";
  rt.Step(kFrame);
  ASSERT_EQ(Drawn().commands.size(), 1u) << "covered: only the colour";
  EXPECT_FLOAT_EQ(Drawn().commands[0].color.a, 1.0f);
}

// Store is left after a single frame of 0.05 s, long before its fade could end, and its picture
// has to be kept all the same.
TEST_F(SceneFaderTest, AStaticSceneUnloadedMidFadeStillLeavesItsPicture) {
  SceneFader::SetGameJustStarted(false);
  rt.Scenes().Register("Store",
                       [this](engine::Runtime&) { MakeFader("Fader", true, DeviceOrientation::Portrait); });
  // Menu has no fader, so nothing uses up the picture before the test reads it.
  rt.Scenes().Register("Menu", [](engine::Runtime&) {});
  rt.Scenes().LoadScene("Store");
  rt.Step(kFrame);
  rt.Scenes().LoadScene("Menu");
  EXPECT_FALSE(SceneFader::Background()) << "the picture arrives at the end of the frame";
  rt.Step(kFrame);
  ASSERT_TRUE(SceneFader::Background());
  // Without a window the picture is a black screen of the screen's size.
  EXPECT_EQ(SceneFader::Background()->Width(), 320);
  EXPECT_EQ(SceneFader::Background()->Height(), 240);
  EXPECT_EQ(SceneFader::Background()->GetPixel(100, 100), engine::Color::Black());
}

// Twenty steps of 0.05 s at 90 degrees per second make a quarter turn about +y, which takes +z to
// +x and +x to -z.
TEST(RotatorTest, QuarterTurnPerSecondAboutTheVerticalThroughItsCentre) {
  struct Case {
    const char* name;
    bool useRendererCenter;
    glm::vec3 offset;
    glm::vec3 expectedPosition;  // after one second, starting at (3, 0, 0)
  };
  // In the second case the centre is (3, 0, 0) + (-2, 0, 0) = (1, 0, 0). The arm from there to the
  // object, (2, 0, 0), turns into (0, 0, -2), which puts the object at (1, 0, -2).
  const Case cases[] = {
      {"about its own mesh centre: turns in place", true, {0, 0, 0}, {3, 0, 0}},
      {"about an offset centre: swings around it", false, {-2, 0, 0}, {1, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new runtime for each case, so no rotation carries over.
    engine::Runtime rt;
    engine::SceneObject& object = rt.CreateObject("Bag");
    object.SetPosition({3, 0, 0});
    object.AddComponent<engine::MeshRenderer>().SetMesh(engine::MeshGenerator::Box());
    engine::Rotator& rotator = object.AddComponent<engine::Rotator>();
    rotator.SetAxis({0, 1, 0});
    rotator.SetSpeed(90.0f);
    rotator.SetUseRendererCenter(c.useRendererCenter);
    rotator.SetCenterOffset(c.offset);
    for (int i = 0; i < 20; ++i)
      rt.Step(0.05);
    // Distances are compared with a tolerance because twenty small rotations add up rounding
    // errors.
    EXPECT_NEAR(glm::distance(object.Position(), c.expectedPosition), 0.0f, 1e-4f);
    const glm::vec3 forward = object.Forward();
    EXPECT_NEAR(glm::distance(forward, glm::vec3(1, 0, 0)), 0.0f, 1e-4f) << "+z turned a quarter to +x";
  }
}

}  // namespace
}  // namespace bocce
