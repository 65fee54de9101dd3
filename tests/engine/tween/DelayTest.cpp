#include <gtest/gtest.h>

#include "engine/tween/Delay.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

class DelayTest : public testing_support::RuntimeFixture {};

TEST_F(DelayTest, CallsBackAfterItsGameTimeAndNeverAtOnce) {
  // Frames of 0.25 s real time.
  struct Case {
    float seconds;
    float timeScale;
    int frame;  // the frame that calls back; 0: none within the run
  };
  const Case cases[] = {
      {0.0f, 1.0f, 1},  {0.5f, 1.0f, 2}, {1.0f, 1.0f, 4}, {0.5f, 0.5f, 4},
      {0.5f, 0.25f, 8}, {0.0f, 0.0f, 1},  // a zero wait still ends on the next frame while time is frozen
      {0.5f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at time scale " << c.timeScale);
    rt.Clock().SetTimeScale(c.timeScale);
    int calls = 0;
    int calledOnFrame = 0;
    const auto handle = Start(engine::Delay::Make(c.seconds, [&] {
      ++calls;
      calledOnFrame = static_cast<int>(rt.Clock().FrameCount());
    }));
    EXPECT_EQ(calls, 0);
    const auto firstFrame = static_cast<int>(rt.Clock().FrameCount());
    Frames(20, 0.25);
    EXPECT_EQ(calls, c.frame == 0 ? 0 : 1);
    if (c.frame != 0) {
      EXPECT_EQ(calledOnFrame - firstFrame, c.frame);
    }
    host.StopRoutine(handle);  // a delay that never ended must not call into this case's locals
  }
}

TEST_F(DelayTest, EndsWithoutAnAction) {
  const auto handle = Start(engine::Delay::Make(0.25f));
  EXPECT_TRUE(Running(handle));
  rt.Step(0.25);
  EXPECT_FALSE(Running(handle));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace bocce
