/*
 * Steps a Runtime by chosen frame lengths and counts the FixedUpdate calls a component receives.
 * Frame time is clamped, scaled and then cut into ticks of 0.02 s, with the remainder carried to
 * the next frame. Real time ignores the scale, while game time follows it.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

class CountsTicks : public Component {
 public:
  void FixedUpdate() override {
    ++ticks;
    dtSeen = World().Clock().DeltaTime();
  }
  int ticks = 0;
  float dtSeen = 0;
};

TEST(TimeTest, FixedTicksAccumulateFrameTimeAndKeepTheRemainder) {
  Runtime rt;
  auto& c = rt.CreateObject("c").AddComponent<CountsTicks>();
  // 0.03 s frames: 0.03 -> 1 tick (0.01 left), 0.06 -> 2 more, and so on: 3 ticks per 0.06 s.
  for (int i = 0; i < 100; ++i)
    rt.Step(0.03);
  // 100 frames of 0.03 s make 3 s, and 3 / 0.02 = 150 ticks.
  EXPECT_EQ(c.ticks, 150);
  EXPECT_FLOAT_EQ(c.dtSeen, 0.02f) << "inside a fixed step the delta is the tick";
}

TEST(TimeTest, TimeScaleSlowsTicksAndZeroStopsThem) {
  Runtime rt;
  auto& c = rt.CreateObject("c").AddComponent<CountsTicks>();
  rt.Clock().SetTimeScale(0.25f);
  for (int i = 0; i < 100; ++i)
    rt.Step(0.02);
  // 100 * 0.02 * 0.25 = 0.5 s of game time, which is 25 ticks.
  EXPECT_EQ(c.ticks, 25);
  rt.Clock().SetTimeScale(0.0f);
  for (int i = 0; i < 100; ++i)
    rt.Step(0.02);
  EXPECT_EQ(c.ticks, 25);
  // Real time covers both loops, 200 * 0.02 = 4 s; game time stopped at 0.5 s when the scale
  // became 0.
  EXPECT_NEAR(rt.Clock().RealTime(), 4.0, 1e-9);
  EXPECT_NEAR(rt.Clock().GameTime(), 0.5, 1e-9);
}

TEST(TimeTest, ALongFrameIsClampedAndCatchUpIsBounded) {
  Runtime rt;
  auto& c = rt.CreateObject("c").AddComponent<CountsTicks>();
  rt.Step(5.0);  // a debugger stop: counts as the longest frame allowed
  EXPECT_NEAR(rt.Clock().GameTime(), Time::kMaxDeltaTime, 1e-9);
  EXPECT_LE(c.ticks, Time::kMaxFixedStepsPerFrame);
  rt.Clock().SetTimeScale(8.0f);  // fast-forward asks for more ticks than a frame may run
  c.ticks = 0;
  rt.Step(0.25);
  EXPECT_EQ(c.ticks, Time::kMaxFixedStepsPerFrame);
  rt.Clock().SetTimeScale(1.0f);
  c.ticks = 0;
  rt.Step(0.02);
  EXPECT_EQ(c.ticks, 1) << "the dropped time is not caught up later";
}

TEST(TimeTest, BadTimeScalesAreRefused) {
  Runtime rt;
  rt.Clock().SetTimeScale(0.5f);
  rt.Clock().SetTimeScale(-1.0f);
  // NaN compares false with everything, so a plain "less than zero" check would let it through.
  rt.Clock().SetTimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(rt.Clock().TimeScale(), 0.5f);
}

}  // namespace
}  // namespace engine
