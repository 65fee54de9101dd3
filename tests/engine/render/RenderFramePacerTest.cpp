#include <gtest/gtest.h>

#include "engine/render/FramePacer.h"

namespace engine {
namespace {

using std::chrono::milliseconds;

TEST(RenderFramePacerTest, KeepsAStrictScheduleAndRestartsAfterALongStall) {
  FramePacer pacer(50.0);  // 20 ms frames
  const FramePacer::Clock::time_point t0{};
  EXPECT_EQ(pacer.NextDeadline(t0), t0 + milliseconds(20));
  // A frame that took 5 ms more than its share is made up by the next wait: no drift.
  EXPECT_EQ(pacer.NextDeadline(t0 + milliseconds(25)), t0 + milliseconds(40));
  // Late by less than a period: no wait, and the schedule still stands.
  EXPECT_EQ(pacer.NextDeadline(t0 + milliseconds(65)), t0 + milliseconds(65));
  EXPECT_EQ(pacer.NextDeadline(t0 + milliseconds(70)), t0 + milliseconds(80));
  // Stalled for 200 ms: no burst of catch-up frames, the schedule starts again from now.
  EXPECT_EQ(pacer.NextDeadline(t0 + milliseconds(300)), t0 + milliseconds(300));
  EXPECT_EQ(pacer.NextDeadline(t0 + milliseconds(305)), t0 + milliseconds(320));
}

TEST(RenderFramePacerTest, ZeroRateNeverWaits) {
  FramePacer pacer(0.0);
  const FramePacer::Clock::time_point t{milliseconds(7)};
  EXPECT_EQ(pacer.NextDeadline(t), t);
  EXPECT_EQ(pacer.NextDeadline(t), t);
  pacer.SetRate(-3.0);
  EXPECT_EQ(pacer.Rate(), 0.0);
}

}  // namespace
}  // namespace engine
