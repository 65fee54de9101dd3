/*
 * Covers the GPU memory tally's grouping of textures into kinds and its byte totals, and checks
 * that the process-wide figures for live audio clips rise and fall with a clip's lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/GpuMemoryTally.h"

namespace {

using engine::GpuMemoryTally;

TEST(GpuMemoryTallyTest, TexturesAreKindedByFolderOrByNameUpToASpaceOrDigit) {
  struct Case {
    const char* name;
    const char* kind;
  };
  // A name with slashes keeps its folder path. Others are cut at the first space or digit, so
  // "7up" is cut to nothing and ends up like the empty name.
  const Case cases[] = {
      {"Textures/Balls/circle1", "Textures/Balls"},
      {"GlyphAtlas0", "GlyphAtlas"},
      {"BallPreview Set 12", "BallPreview"},
      {"HudBallIcon", "HudBallIcon"},
      {"", "unnamed texture"},
      {"7up", "unnamed texture"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GpuMemoryTally::KindOfTexture(c.name), c.kind) << c.name;
}

TEST(GpuMemoryTallyTest, KindsAddUpAndTheLargestComesFirst) {
  GpuMemoryTally tally;
  tally.Add("mesh", 1024, 512);
  tally.Add("shadow map", 4 << 20, 0);
  tally.Add("mesh", 1024, 512);
  EXPECT_EQ(tally.kinds.at("mesh").count, 2u);
  // The 2048 is the two meshes at 1024 each, added to the shadow map's 4 << 20.
  EXPECT_EQ(tally.GpuBytes(), (4u << 20) + 2048u);
  EXPECT_EQ(tally.CpuBytes(), 1024u);
  const std::string text = tally.Describe();
  EXPECT_LT(text.find("shadow map: 1"), text.find("mesh: 2")) << text;
}

TEST(GpuMemoryTallyTest, LiveSoundsAreCountedWhileTheyLast) {
  // Other clips may already be alive in this process, so the test compares against a starting
  // count, not zero.
  const std::size_t clips = engine::AudioClip::LiveCount();
  const std::size_t bytes = engine::AudioClip::LiveSampleBytes();
  {
    auto clip = engine::AudioClip::FromSamples("beep", std::vector<std::int16_t>(4800, 0), 48000, 1);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(engine::AudioClip::LiveCount(), clips + 1);
    EXPECT_GE(engine::AudioClip::LiveSampleBytes(), bytes + 4800 * sizeof(std::int16_t));
  }
  EXPECT_EQ(engine::AudioClip::LiveCount(), clips);
  EXPECT_EQ(engine::AudioClip::LiveSampleBytes(), bytes);
}

}  // namespace
