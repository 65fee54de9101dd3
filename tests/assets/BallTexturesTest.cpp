#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/render/Texture.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

std::vector<std::uint8_t> PixelsOf(const engine::Texture& t) {
  const std::uint8_t* p = t.Pixels();
  return {p, p + static_cast<std::size_t>(t.Width()) * static_cast<std::size_t>(t.Height()) * 4};
}

// Every set's texture and normal map exist as images; no two sets share a look; each texture has
// a motif (more than one colour) and each normal map a relief (not the flat (128, 128, 255)).
TEST(BallTexturesTest, EverySetHasItsOwnTextureAndNormalMapWithoutWarnings) {
  testing_support::LogCapture log;
  std::set<std::vector<std::uint8_t>> looks;
  const auto sets = BallCharacteristics::GetList(false, false);
  ASSERT_EQ(sets.size(), 22u);
  for (const BallCharacteristics* set : sets) {
    SCOPED_TRACE(set->Texture());
    const auto texture = engine::Texture::LoadResource(set->Texture());
    const auto normals = engine::Texture::LoadResource(set->Texture() + "_nm");
    ASSERT_TRUE(texture);
    ASSERT_TRUE(normals);
    const std::vector<std::uint8_t> pixels = PixelsOf(*texture);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
      colours.insert(pixels[i] | (pixels[i + 1] << 8) | (pixels[i + 2] << 16));
    EXPECT_GT(colours.size(), 2u);
    looks.insert(pixels);
    const std::vector<std::uint8_t> n = PixelsOf(*normals);
    bool relief = false;
    for (std::size_t i = 0; i + 3 < n.size() && !relief; i += 4)
      relief = n[i] != 128 || n[i + 1] != 128;
    EXPECT_TRUE(relief);
  }
  EXPECT_EQ(looks.size(), sets.size());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace bocce
