/*
 * Checks how a replay's speed turns into game frames per frame shown, and how the command line
 * accepts a replay. FramesBeforeShowing() is asked once per shown frame and carries state between
 * calls, so the order of key presses and calls matters in these tests. Keys pause, step and change
 * the speed, and Label() reports the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"
#include "app/ReplaySpeed.h"

namespace bocce {
namespace {

int FramesOver(ReplaySpeed& speed, int shown) {
  int frames = 0;
  for (int i = 0; i < shown; ++i)
    frames += speed.FramesBeforeShowing();
  return frames;
}

TEST(ReplaySpeedTest, EachSpeedRunsItsShareOfGameFramesPerFrameShown) {
  struct Case {
    double speed;
    int gameFramesPer8Shown;
  };
  // Eight shown frames make each count whole: 0.25 * 8 = 2 and 8 * 8 = 64.
  for (const Case c : std::vector<Case>{{0.25, 2}, {0.5, 4}, {1.0, 8}, {2.0, 16}, {4.0, 32}, {8.0, 64}}) {
    ReplaySpeed speed(c.speed);
    EXPECT_EQ(FramesOver(speed, 8), c.gameFramesPer8Shown) << c.speed;
  }
  // At a quarter speed the game frames are spread out, never bunched.
  ReplaySpeed quarter(0.25);
  // A quarter frame is gained per call, so the first whole one comes on the fourth call and the
  // next on the eighth.
  std::vector<int> pattern;
  for (int i = 0; i < 8; ++i)
    pattern.push_back(quarter.FramesBeforeShowing());
  EXPECT_EQ(pattern, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(ReplaySpeedTest, PauseHoldsTheGameAndRightStepsOneFrame) {
  ReplaySpeed speed(2.0);
  speed.OnKey(engine::Key::Space);
  EXPECT_TRUE(speed.Paused());
  EXPECT_EQ(FramesOver(speed, 10), 0);
  speed.OnKey(engine::Key::Right);
  speed.OnKey(engine::Key::Right);
  // Both steps come out in one call, and the following call finds none left.
  EXPECT_EQ(speed.FramesBeforeShowing(), 2);
  EXPECT_EQ(speed.FramesBeforeShowing(), 0);
  EXPECT_EQ(speed.Label(), "Replay paused (2x)");
  speed.OnKey(engine::Key::Space);
  EXPECT_EQ(speed.FramesBeforeShowing(), 2);
  // Right while running does not queue steps for a later pause.
  speed.OnKey(engine::Key::Right);
  speed.OnKey(engine::Key::Space);
  EXPECT_EQ(speed.FramesBeforeShowing(), 0);
}

TEST(ReplaySpeedTest, UpAndDownStayWithinAQuarterAndEightTimes) {
  ReplaySpeed speed(1.0);
  // More presses than needed, to show that the speed stops at the limit.
  for (int i = 0; i < 10; ++i)
    speed.OnKey(engine::Key::Up);
  EXPECT_EQ(speed.Speed(), 8.0);
  EXPECT_EQ(speed.Label(), "Replay 8x");
  for (int i = 0; i < 10; ++i)
    speed.OnKey(engine::Key::Down);
  EXPECT_EQ(speed.Speed(), 0.25);
  EXPECT_EQ(speed.Label(), "Replay 0.25x");
}

TEST(ReplaySpeedTest, TheCommandLineTakesAReplayAndItsSpeedAlone) {
  auto ok = CommandLine::Parse({"--replay", "r.json", "--replay-speed", "0.25", "--headless"});
  ASSERT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.options.replay, "r.json");
  EXPECT_EQ(ok.options.replaySpeed, 0.25);
  // The value may carry the "x" that the label shows.
  EXPECT_EQ(CommandLine::Parse({"--replay", "r.json", "--replay-speed", "8x"}).options.replaySpeed, 8.0);
  struct Bad {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Bad> bad = {
      {{"--replay", "r.json", "--replay-speed", "3"}, "--replay-speed"},
      {{"--replay-speed", "2"}, "--replay-speed needs --replay"},
      {{"--replay", "r.json", "--match", "sp"}, "--replay plays the recorded match"},
      {{"--replay", "r.json", "--autoplay"}, "--replay plays the recorded match"},
      {{"--replay", "r.json", "--map", "2"}, "--replay plays the recorded match"},
      {{"--replay"}, "needs a value"},
  };
  // Each message is a fragment that the error has to contain, not its full text.
  for (const Bad& b : bad) {
    const auto r = CommandLine::Parse(b.args);
    EXPECT_FALSE(r.ok()) << b.args.back();
    EXPECT_NE(r.error.find(b.message), std::string::npos) << r.error;
  }
  EXPECT_TRUE(CommandLine::Parse({"--version"}).options.version);
}

}  // namespace
}  // namespace bocce
