#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/render/Texture.h"
#include "match/Ball.h"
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

// Seen through a tint: the material multiplies the texture by the set's colour.
float TintedLuminance(const std::vector<std::uint8_t>& pixels, std::size_t i, const engine::Color& tint) {
  return (0.2126f * pixels[i] * tint.r + 0.7152f * pixels[i + 1] * tint.g +
          0.0722f * pixels[i + 2] * tint.b) /
         255.0f;
}

// The two sides' patterns tell the balls of one set apart under the set's own tint and under
// the darkest and the palest tint of the catalogue: a good share of the ball differs clearly in
// brightness between the striped and the dotted texture, and each differs from the plain one.
TEST(BallTexturesTest, TheSidesPatternsTellTheBallsOfOneSetApartUnderEveryTint) {
  testing_support::LogCapture log;
  const auto sets = BallCharacteristics::GetList(false, false);
  ASSERT_FALSE(sets.empty());
  const auto luminance = [](const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  engine::Color darkest = sets.front()->Color();
  engine::Color palest = darkest;
  for (const BallCharacteristics* set : sets) {
    if (luminance(set->Color()) < luminance(darkest))
      darkest = set->Color();
    if (luminance(set->Color()) > luminance(palest))
      palest = set->Color();
  }
  const std::string stripes = Ball::SidePattern(BallOwner::Server);
  const std::string dots = Ball::SidePattern(BallOwner::Client);
  ASSERT_FALSE(stripes.empty());
  ASSERT_NE(stripes, dots);
  EXPECT_TRUE(Ball::SidePattern(BallOwner::None).empty());
  for (const BallCharacteristics* set : sets) {
    SCOPED_TRACE(set->Texture());
    const auto plain = engine::Texture::LoadResource(set->Texture());
    const auto striped = engine::Texture::LoadResource(set->Texture() + "_" + stripes);
    const auto dotted = engine::Texture::LoadResource(set->Texture() + "_" + dots);
    ASSERT_TRUE(plain && striped && dotted);
    ASSERT_EQ(striped->Width(), plain->Width());
    ASSERT_EQ(dotted->Height(), plain->Height());
    const auto p = PixelsOf(*plain), s = PixelsOf(*striped), d = PixelsOf(*dotted);
    for (const engine::Color& tint : {set->Color(), darkest, palest}) {
      std::size_t apart = 0, stripedChanged = 0, dottedChanged = 0;
      for (std::size_t i = 0; i + 3 < p.size(); i += 4) {
        const float lp = TintedLuminance(p, i, tint), ls = TintedLuminance(s, i, tint),
                    ld = TintedLuminance(d, i, tint);
        apart += std::abs(ls - ld) > 0.2f * luminance(tint) ? 1 : 0;
        stripedChanged += ls != lp ? 1 : 0;
        dottedChanged += ld != lp ? 1 : 0;
      }
      const std::size_t texels = p.size() / 4;
      EXPECT_GT(apart, texels / 10) << "tint " << tint.r << " " << tint.g << " " << tint.b;
      EXPECT_GT(stripedChanged, texels / 10);
      EXPECT_GT(dottedChanged, texels / 10);
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace bocce
