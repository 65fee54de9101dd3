/*
 * Checks the pixel arithmetic that tells which part of a camera's viewport remains visible after
 * later cameras have painted over it. ScissorOf turns a rectangle of corner and size into a box of
 * whole-pixel edges, and Visible clips such a box to the target and trims it by the later boxes.
 * No drawing is involved.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/ViewportCoverage.h"

namespace engine {
namespace {

using Box = ViewportCoverage::Box;

TEST(ViewportCoverageTest, ScissorBoxesTruncateCornerAndSizeAsGlScissorDoes) {
  EXPECT_EQ(ViewportCoverage::ScissorOf({896.0f, 0.0f, 384.0f, 720.0f}), (Box{896, 0, 1280, 720}));
  // Corner and size are cut separately: 10.7 and 100.9 give 10 + 100 = 110, while cutting the sum
  // 111.6 would give 111.
  EXPECT_EQ(ViewportCoverage::ScissorOf({10.7f, 5.2f, 100.9f, 50.5f}), (Box{10, 5, 110, 55}));
  // The match's hidden inset: a viewport that starts at the far corner of the screen.
  EXPECT_EQ(ViewportCoverage::ScissorOf({1280.0f, 720.0f, 384.0f, 504.0f}), (Box{1280, 720, 1664, 1224}));
}

TEST(ViewportCoverageTest, WhatIsLeftOfAViewportOnA1280x720Target) {
  struct Case {
    std::string what;
    Box own;
    std::vector<Box> later;
    std::optional<Box> visible;
  };
  // A Box holds left, bottom, right and top edges, not a size.
  const Box screen{0, 0, 1280, 720};
  // The answer is one rectangle or nothing. A later box therefore trims only when it spans the
  // full width or height of what is left and reaches a side; a corner or a hole can't be expressed
  // and leaves the box whole. In the last case, one pass in list order would stop at {0, 0, 1000,
  // 720}, because the top strip is listed before the strip that makes it wide enough.
  const std::vector<Case> cases = {
      {"alone, on the screen", screen, {}, screen},
      {"wholly past the right edge", {1280, 0, 1664, 720}, {}, std::nullopt},
      {"wholly past the top right corner", {1280, 720, 1664, 1224}, {}, std::nullopt},
      {"wholly below the screen", {0, -300, 200, 0}, {}, std::nullopt},
      {"half off the screen is clipped to it", {1000, 600, 1400, 900}, {}, Box{1000, 600, 1280, 720}},
      {"painted over by a later full-screen camera", {100, 100, 300, 300}, {screen}, std::nullopt},
      {"painted over exactly", screen, {screen}, std::nullopt},
      {"a right strip trims it", screen, {{896, 0, 1280, 720}}, Box{0, 0, 896, 720}},
      {"a left strip trims it", screen, {{0, 0, 200, 720}}, Box{200, 0, 1280, 720}},
      {"a top strip trims it", screen, {{0, 500, 1280, 720}}, Box{0, 0, 1280, 500}},
      {"a bottom strip trims it", screen, {{0, 0, 1280, 100}}, Box{0, 100, 1280, 720}},
      {"a strip reaching past the screen trims it too", screen, {{896, -10, 1400, 800}}, Box{0, 0, 896, 720}},
      {"a corner leaves it whole", screen, {{896, 0, 1280, 300}}, screen},
      {"a box in the middle leaves it whole", screen, {{400, 200, 800, 500}}, screen},
      {"an empty later box changes nothing", screen, {{500, 500, 500, 700}}, screen},
      {"a box beside it changes nothing", {0, 0, 600, 720}, {{600, 0, 1280, 720}}, Box{0, 0, 600, 720}},
      {"two strips from both sides",
       screen,
       {{0, 0, 100, 720}, {1180, 0, 1280, 720}},
       Box{100, 0, 1180, 720}},
      {"two strips that meet leave nothing", screen, {{0, 0, 700, 720}, {600, 0, 1280, 720}}, std::nullopt},
      // The top strip spans the whole width only once the right strip has trimmed the box.
      {"one trim lets the next box reach a side",
       screen,
       {{0, 600, 1000, 720}, {1000, 0, 1280, 720}},
       Box{0, 0, 1000, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewportCoverage::Visible(c.own, 1280, 720, c.later), c.visible) << c.what;
  }
}

}  // namespace
}  // namespace engine
