/*
 * Covers the clock a Runtime hands out as wall time: a manual one that moves only by Advance and
 * Set, and the steady one it falls back to when given null. Stepping frames must not influence
 * either reading.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ManualWallClock.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

TEST(WallClockTest, AManualClockMovesOnlyWhenTold) {
  ManualWallClock clock(42.0);
  EXPECT_EQ(clock.Now(), 42.0);
  clock.Advance(1.5);
  clock.Advance(0.25);
  EXPECT_EQ(clock.Now(), 43.75);
  // Set may also move the clock backwards.
  clock.Set(10.0);
  EXPECT_EQ(clock.Now(), 10.0);
}

TEST(WallClockTest, TheRuntimeReadsTheClockItIsGivenAndNotItsFrames) {
  Runtime runtime;
  const auto clock = std::make_shared<ManualWallClock>(500.0);
  runtime.SetWallClock(clock);
  for (int i = 0; i < 100; ++i)
    runtime.Step(0.25);
  // The loop stepped 100 * 0.25 = 25 s of frames, none of which may show up here.
  EXPECT_EQ(runtime.WallClock().Now(), 500.0) << "frames do not move the wall clock";
  clock->Advance(3.0);
  EXPECT_EQ(runtime.WallClock().Now(), 503.0);
  EXPECT_EQ(runtime.SharedWallClock()->Now(), 503.0);
}

TEST(WallClockTest, NoClockGivenMeansTheSteadyOneAgain) {
  Runtime runtime;
  runtime.SetWallClock(std::make_shared<ManualWallClock>(-1.0));
  runtime.SetWallClock(nullptr);
  const double first = runtime.WallClock().Now();
  EXPECT_GT(first, 0.0) << "the steady clock counts from the machine's start, not from -1";
  EXPECT_GE(runtime.WallClock().Now(), first);
}

}  // namespace
}  // namespace engine
