#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/Fader.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

using engine::Color;

class FaderTest : public testing_support::RuntimeFixture {
 protected:
  // Runs a fade for `frames` frames of `frame` seconds and returns every reported alpha (or red).
  std::vector<float> Run(float timeToFade, Color from, Color to, double frame, int frames, bool red = false) {
    if (handle)
      host.StopRoutine(handle);  // the previous fade reports into a vector that is gone
    std::vector<float> reported;
    // One frame first, so that the step in which the fade starts already has a frame time.
    rt.Step(frame);
    handle = Start(engine::Fader::FadeColor(
        timeToFade, from, to, [&reported, red](const Color& c) { reported.push_back(red ? c.r : c.a); }));
    Frames(frames, frame);
    return reported;
  }

  engine::RoutineHandle handle;
};

TEST_F(FaderTest, SwingsToTheSecondColourInTimeToFadeBackInTwiceThatAndKeepsGoing) {
  // Transparent green to half-opaque green, frames of 0.25 s: the start step reports a quarter.
  const std::vector<float> alphas = Run(1.0f, Color{0, 1, 0, 0}, Color{0, 1, 0, 0.5f}, 0.25, 12);
  const std::vector<float> expected = {0.125f, 0.25f,  0.375f, 0.5f,   0.375f, 0.25f, 0.125f,
                                       0.0f,   0.125f, 0.25f,  0.375f, 0.5f,   0.375f};
  EXPECT_EQ(alphas, expected);
  EXPECT_TRUE(Running(handle));
}

TEST_F(FaderTest, CarriesTheOvershootOfATurningFrameIntoTheWayBack) {
  // Steps of 3/8 of the way: 0.375, 0.75, 1.125 (reported clamped), and back from 1.125, not 1.
  const std::vector<float> reds = Run(0.5f, Color{0, 0, 0, 1}, Color{1, 0, 0, 1}, 0.1875, 8, true);
  const std::vector<float> expected = {0.375f, 0.75f, 1.0f, 0.75f, 0.375f, 0.0f, 0.375f, 0.75f, 1.0f};
  EXPECT_EQ(reds, expected);
}

TEST_F(FaderTest, FollowsTheTimeScale) {
  rt.Clock().SetTimeScale(0.0f);
  const std::vector<float> frozen = Run(1.0f, Color{0, 0, 0, 0}, Color{0, 0, 0, 1}, 0.25, 5);
  EXPECT_EQ(frozen, std::vector<float>(6, 0.0f));
  rt.Clock().SetTimeScale(0.5f);
  const std::vector<float> slow = Run(1.0f, Color{0, 0, 0, 0}, Color{0, 0, 0, 1}, 0.25, 3);
  EXPECT_EQ(slow, (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}));
}

}  // namespace
}  // namespace bocce
