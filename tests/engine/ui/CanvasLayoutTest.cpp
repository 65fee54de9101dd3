/*
 * Checks how a canvas turns screen size into a scale factor, and how rectangles under it turn
 * anchors, pivot, offsets and size into screen pixels. The usual path is to set the screen and the
 * canvas, build elements with UiBuilder, then read ScreenRect at once, with no frame played in
 * between. Screen coordinates start at the lower left with y going up. Layout values are in canvas
 * units, so an expected pixel value is the unit value times the canvas scale, and tests that leave
 * the screen alone expect 1280x720 at scale 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/UiFixture.h"

namespace {

using engine::Canvas;
using engine::Rect;
using engine::RectTransform;
using engine::UiBuilder;

// Adds nothing to the fixture: googletest wants one fixture class per suite, so each group of
// tests has its own type.
class CanvasLayout : public testing_support::UiFixture {};
class RectTransformBasics : public testing_support::UiFixture {};

// Compares the four numbers with a hundredth of a pixel of slack, since they come out of float
// scaling. The checks do not stop at the first failure, so one run shows which of position and
// size went wrong, each labelled with the given text.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  constexpr float kTolerance = 0.01f;
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

struct ScaleCase {
  glm::vec2 screen;
  // Weight between the two axes: 0 follows the width, 1 the height.
  float match;
  float expectedScale;
};

// googletest finds this by argument-dependent lookup and uses it to describe the parameter;
// without it a failing case would be shown as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class CanvasScale : public testing_support::UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheReferenceResolutionByTheMatchWeight) {
  const ScaleCase& c = GetParam();
  ui.SetScreenSize(c.screen);
  canvas.SetMatchWidthOrHeight(c.match);
  EXPECT_NEAR(canvas.ComputedScaleFactor(), c.expectedScale, 1e-4f);
  // The canvas size is the screen measured in canvas units. For 720x1280 matched on width, 720 /
  // 0.5625 gives back the reference width of 1280, while the height becomes 1280 / 0.5625, about
  // 2275.6.
  EXPECT_NEAR(canvas.Width(), c.screen.x / c.expectedScale, 0.01f);
  EXPECT_NEAR(canvas.Height(), c.screen.y / c.expectedScale, 0.01f);
  // The canvas's own rectangle covers the screen exactly.
  ExpectRect(canvas.Owner().GetComponent<RectTransform>()->ScreenRect(), Rect{0, 0, c.screen.x, c.screen.y},
             "canvas rectangle");
}

// Reference 1280x720. Portrait 720x1280 matched on width shrinks by 720/1280; matched on height
// grows by 1280/720; half way the two cancel on a logarithmic scale.
INSTANTIATE_TEST_SUITE_P(
    CanvasScreens, CanvasScale,
    ::testing::Values(ScaleCase{{1280, 720}, 0.5f, 1.0f}, ScaleCase{{2560, 1440}, 0.5f, 2.0f},
                      ScaleCase{{720, 1280}, 0.0f, 0.5625f}, ScaleCase{{720, 1280}, 1.0f, 1280.0f / 720.0f},
                      ScaleCase{{720, 1280}, 0.5f, 1.0f}, ScaleCase{{1920, 720}, 0.0f, 1.5f},
                      ScaleCase{{1920, 720}, 1.0f, 1.0f}));

// Calls the static formula directly, with no canvas or fixture, so that sizes can be tried which a
// real screen would not have.
TEST(CanvasScaleFormula, BlendsLogarithmicallyAndRefusesEmptySizes) {
  // Width wants 2, height wants 0.5: a quarter of the way on the log scale is 2^(1 - 0.5).
  EXPECT_NEAR(Canvas::ComputeScale({2560, 360}, {1280, 720}, 0.25f), std::sqrt(2.0f), 1e-5f);
  // A zero width has no usable logarithm, and a zero reference would be divided by; both fall back
  // to a scale of 1.
  EXPECT_FLOAT_EQ(Canvas::ComputeScale({0, 720}, {1280, 720}, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(Canvas::ComputeScale({1280, 720}, {0, 0}, 0.5f), 1.0f);
}

TEST_F(CanvasLayout, ConstantPixelSizeUsesItsScaleFactor) {
  canvas.SetUiScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  canvas.SetScaleFactor(1.5f);
  // The screen is far from the reference shape, yet the factor stays 1.5: in this mode only the
  // set factor counts, and the width is 720 / 1.5 = 480.
  ui.SetScreenSize({720, 1280});
  EXPECT_FLOAT_EQ(canvas.ComputedScaleFactor(), 1.5f);
  EXPECT_NEAR(canvas.Width(), 480.0f, 0.01f);
}

// The same layout on a landscape and a portrait screen, the canvas matched on width so that the
// scale differs between the two.
struct ScreenCase {
  glm::vec2 screen;
  float scale;  // expected canvas scale
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.screen.x << "x" << c.screen.y;
}

class RectTransformLayout : public testing_support::UiFixture,
                            public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(RectTransformLayout, CornersStayInTheirCornersAndStretchedElementsStretch) {
  const ScreenCase& c = GetParam();
  ui.SetScreenSize(c.screen);
  // Weight 0 leaves the height out of it, so the portrait case scales by 720 / 1280 = 0.5625. The
  // check below is an ASSERT because every expected rectangle is built from this scale.
  canvas.SetMatchWidthOrHeight(0.0f);
  ASSERT_NEAR(canvas.ComputedScaleFactor(), c.scale, 1e-4f);
  const float s = c.scale;
  const float w = c.screen.x;
  const float h = c.screen.y;

  // Box::At uses the anchor as the pivot too, so the offset is measured from the element's own
  // matching corner. Here the right edge sits 10 units in from the screen's, and the left edge 10
  // + 100 = 110 units in.
  auto& topRight = UiBuilder::CreateRect(Root(), "TopRight", Box::At({1, 1}, {-10, -10}, {100, 50}));
  auto& bottomLeft = UiBuilder::CreateRect(Root(), "BottomLeft", Box::At({0, 0}, {10, 10}, {100, 50}));
  auto& stretched = UiBuilder::CreateRect(Root(), "Stretched", Box::Fill(20));
  // The fields are lower anchor, upper anchor, pivot, anchored position and size delta. The
  // anchors span the full width, so a delta of 0 means as wide as the parent; vertically they
  // coincide, so 80 is the height itself.
  auto& bottomBar =
      UiBuilder::CreateRect(Root(), "BottomBar", Box{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}});
  // Parented to the corner element rather than the canvas: its centre has to follow that parent
  // wherever the screen puts it.
  auto& centred = UiBuilder::CreateRect(topRight.Owner(), "Centred", Box::At({0.5f, 0.5f}, {0, 0}, {20, 10}));

  ExpectRect(topRight.ScreenRect(), Rect{w - 110 * s, h - 60 * s, 100 * s, 50 * s}, "top-right corner");
  ExpectRect(bottomLeft.ScreenRect(), Rect{10 * s, 10 * s, 100 * s, 50 * s}, "bottom-left corner");
  ExpectRect(stretched.ScreenRect(), Rect{20 * s, 20 * s, w - 40 * s, h - 40 * s}, "stretched with an inset");
  ExpectRect(bottomBar.ScreenRect(), Rect{0, 0, w, 80 * s}, "bar stretched along the bottom");
  EXPECT_NEAR(centred.ScreenRect().Center().x, topRight.ScreenRect().Center().x, 0.01f);
  EXPECT_NEAR(centred.ScreenRect().Center().y, topRight.ScreenRect().Center().y, 0.01f);
  // Sizes in canvas units do not depend on the screen for pinned elements, and follow the
  // canvas for stretched ones.
  EXPECT_NEAR(topRight.Size().x, 100.0f, 0.01f);
  // The inset of 20 units is taken off both sides. In portrait the width is 1280 - 40 = 1240
  // units, or 697.5 pixels.
  EXPECT_NEAR(stretched.Size().x, canvas.Width() - 40.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(RectTransformScreens, RectTransformLayout,
                         ::testing::Values(ScreenCase{{1280, 720}, 1.0f}, ScreenCase{{720, 1280}, 0.5625f}));

// The minimum offset is measured from the lower-left anchor corner and the maximum from the
// upper-right one. With 10 and -30 the width is 1280 - 10 - 30 = 1240; putting the first back to 0
// gives 1250 and must leave the other corner where it was.
TEST_F(RectTransformBasics, OffsetsMoveOneCornerOnly) {
  auto& rect = UiBuilder::CreateRect(Root(), "Panel", Box::Fill());
  rect.SetOffsetMin({10, 20});
  rect.SetOffsetMax({-30, -40});
  ExpectRect(rect.ScreenRect(), Rect{10, 20, 1280 - 40, 720 - 60}, "after both offsets");
  rect.SetOffsetMin({0, 0});
  ExpectRect(rect.ScreenRect(), Rect{0, 0, 1280 - 30, 720 - 40}, "after moving the lower-left corner back");
  EXPECT_EQ(rect.OffsetMax(), glm::vec2(-30, -40));
}

TEST_F(RectTransformBasics, PivotAndLocalRect) {
  // Pivot at the top-right: the rectangle hangs down and left from the anchored point.
  auto& rect =
      UiBuilder::CreateRect(Root(), "Hanging", Box{{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {200, 100}});
  // The anchored point is the screen centre, 640,360. With the pivot at the top-right the whole
  // size is subtracted: 640 - 200 = 440 and 360 - 100 = 260.
  ExpectRect(rect.ScreenRect(), Rect{440, 260, 200, 100}, "screen");
  ExpectRect(rect.LocalRect(), Rect{-200, -100, 200, 100}, "local, relative to the pivot");
  // Axis 0 is the horizontal one. The anchors coincide here, so the size delta needed is the size
  // itself.
  rect.SetSizeWithCurrentAnchors(0, 300);
  EXPECT_FLOAT_EQ(rect.Size().x, 300.0f);
  // Stretched anchors: the size delta is what is added to the parent's share.
  auto& half = UiBuilder::CreateRect(Root(), "Half", Box{{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // The anchors give this element half the parent, 640 units, so reaching 700 takes a delta of 60.
  half.SetSizeWithCurrentAnchors(0, 700);
  EXPECT_FLOAT_EQ(half.SizeDelta().x, 60.0f);
}

// Scaling works about the panel's pivot at 640,360. The child's left edge is 50 units right of it
// at full size and lands at 640 + 25 = 665; its lower edge is level with the pivot and stays at
// 360.
TEST_F(RectTransformBasics, LocalScaleScalesTheSubtreeAboutThePivot) {
  auto& panel = UiBuilder::CreateRect(Root(), "Panel", Box::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
  auto& child = UiBuilder::CreateRect(panel.Owner(), "Child", Box::At({1, 1}, {0, 0}, {50, 50}));
  panel.Owner().SetLocalScale({0.5f, 0.5f, 1.0f});
  ExpectRect(panel.ScreenRect(), Rect{590, 335, 100, 50}, "scaled panel");
  ExpectRect(child.ScreenRect(), Rect{665, 360, 25, 25}, "child scaled with it");
  // Zero scale collapses the subtree onto the pivot. The point tested is that very pivot, so a
  // rectangle without area must not count as containing even the point it sits on.
  panel.Owner().SetLocalScale({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(child.ScreenRect().width, 0.0f);
  EXPECT_FALSE(child.ContainsScreenPoint({640, 360}));
}

// The left anchor lies at 0.6 of the width and the right one at 0.4, which would make the width
// -256. It is held at 0 instead, and the centre of such a rectangle is not a hit.
TEST_F(RectTransformBasics, CrossedAnchorsGiveNoAreaRatherThanAMirror) {
  auto& rect = UiBuilder::CreateRect(Root(), "Crossed",
                                     Box{{0.6f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 10}});
  EXPECT_EQ(rect.ScreenRect().width, 0.0f);
  EXPECT_FALSE(rect.ContainsScreenPoint(rect.ScreenRect().Center()));
}

TEST_F(RectTransformBasics, AnchoredPositionIsReadFreshAfterChanges) {
  // The end-of-round layout re-anchors a panel and reads its width at once.
  auto& rect = UiBuilder::CreateRect(Root(), "Panel", Box::Fill());
  // Both anchors move to the parent's top-left corner, so from here on the size delta is the full
  // size. The pivot is the panel's top-right corner, and placing it 300 to the right of the anchor
  // brings the left edge to 0.
  rect.SetAnchors({0, 1}, {0, 1});
  rect.SetPivot({1, 1});
  rect.SetSizeDelta({300, 80});
  rect.SetAnchoredPosition3D({300, 0, 7});
  // No frame has run since the setters, so a layout cached per frame would still report the
  // stretched width here.
  EXPECT_FLOAT_EQ(rect.LocalRect().width, 300.0f);
  ExpectRect(rect.ScreenRect(), Rect{0, 640, 300, 80}, "re-anchored to the top-left corner");
  EXPECT_FLOAT_EQ(rect.AnchoredPosition3D().z, 7.0f);
}

TEST_F(RectTransformBasics, OutsideAnyCanvasHasNoCanvas) {
  // Created straight in the runtime, with no canvas above it.
  auto& loose = rt.CreateObject("Loose").AddComponent<RectTransform>();
  EXPECT_EQ(loose.RootCanvas(), nullptr);
  auto& inside = UiBuilder::CreateRect(Root(), "Inside", Box::Fill());
  EXPECT_EQ(inside.RootCanvas(), &canvas);
  // A disabled canvas is no canvas.
  canvas.SetEnabled(false);
  // The answer changes as soon as the canvas is disabled, without a frame in between.
  EXPECT_EQ(inside.RootCanvas(), nullptr);
}

}  // namespace
