/*
 * Checks the commands the UI produces for drawing: their order, what is dropped, and their colour,
 * rectangle, texture and uv. Most tests lay out panels and then call Commands, which rebuilds the
 * list at once, outside a frame. The last three run whole frames with hooks instead, to check when
 * the list is built and that it is never stale. Rectangles are in pixels from the lower-left
 * corner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "support/UiFixture.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect;
using engine::UiBuilder;
using engine::UiDrawCommand;

class UiDrawList : public testing_support::UiFixture {
 protected:
  Image& Panel(engine::SceneObject& parent, const char* name, glm::vec2 position, glm::vec2 size,
               Color color) {
    return UiBuilder::CreatePanel(parent, name, Box::At({0, 0}, position, size), color);
  }
  // This hands out a reference into the list, not a copy, so tests finish changing the UI before
  // they hold on to it.
  const std::vector<UiDrawCommand>& Commands() { return ui.Rebuild().commands; }
};

// The red value identifies a panel in the command list. Alpha is 1, so a marker is not dropped for
// being transparent.
Color Marker(float r) {
  return Color{r, 0.0f, 0.0f, 1.0f};
}

TEST_F(UiDrawList, IsBackToFrontByCanvasOrderThenHierarchy) {
  // The order of -1 puts this canvas beneath the fixture's, so Q comes first although it is added
  // last.
  auto& under = UiBuilder::CreateCanvas(rt, "Under", {1280, 720}, 0.5f, -1);
  Image& p1 = Panel(Root(), "P1", {0, 0}, {100, 100}, Marker(0.2f));
  Panel(p1.Owner(), "C1", {0, 0}, {10, 10}, Marker(0.3f));
  Panel(Root(), "P2", {0, 0}, {100, 100}, Marker(0.4f));
  Panel(under.Owner(), "Q", {0, 0}, {100, 100}, Marker(0.1f));
  std::vector<float> order;
  for (const auto& c : Commands())
    order.push_back(c.color.r);
  // Within a canvas a parent comes before its children, and a whole subtree before the next
  // sibling: P1, C1, then P2.
  EXPECT_EQ(order, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(UiDrawList, LeavesOutWhatCannotBeSeen) {
  Image& shown = Panel(Root(), "Shown", {0, 0}, {10, 10}, Marker(0.5f));
  Panel(Root(), "Clear", {0, 0}, {10, 10}, Color::Clear());
  Panel(Root(), "Inactive", {0, 0}, {10, 10}, Marker(0.6f)).Owner().SetActive(false);
  Panel(Root(), "Disabled", {0, 0}, {10, 10}, Marker(0.7f)).SetEnabled(false);
  // A height of 0 leaves no area to draw.
  Panel(Root(), "Flat", {0, 0}, {10, 0}, Marker(0.8f));
  Panel(Root(), "Faded", {0, 0}, {10, 10}, Marker(0.9f))
      .Owner()
      .AddComponent<engine::CanvasGroup>()
      .SetAlpha(0.0f);
  // Five of the six panels are hidden, each for a different reason, so a larger count means one of
  // those checks failed.
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].color, shown.GetColor());
}

TEST_F(UiDrawList, GroupAlphasMultiplyUntilAGroupIgnoresItsParents) {
  auto& outer = Panel(Root(), "Outer", {0, 0}, {100, 100}, Color{1, 1, 1, 0.8f});
  outer.Owner().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  auto& inner = Panel(outer.Owner(), "Inner", {0, 0}, {10, 10}, Color::White());
  inner.Owner().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  auto& alone = Panel(inner.Owner(), "Alone", {0, 0}, {5, 5}, Color::White());
  auto& group = alone.Owner().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0.9f);
  group.SetIgnoreParentGroups(true);
  const auto& c = Commands();
  // Outer gets 0.8 * 0.5 = 0.4. Its own colour alpha is not passed down, so Inner gets 1 * 0.5 *
  // 0.5 = 0.25. Alone ignores both groups above it and keeps 0.9.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_FLOAT_EQ(c[0].color.a, 0.4f);
  EXPECT_FLOAT_EQ(c[1].color.a, 0.25f);
  EXPECT_FLOAT_EQ(c[2].color.a, 0.9f);
  // Inner is white with alpha 1, so the group product by itself equals its command's alpha.
  EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(inner.Owner()), 0.25f);
}

TEST_F(UiDrawList, MasksCutQuadsAndTheirTextureCoordinates) {
  auto& mask = UiBuilder::CreateRect(Root(), "Mask", Box::At({0, 0}, {100, 100}, {100, 100}));
  mask.Owner().AddComponent<engine::RectMask>();
  // 200 wide from x 50: only x 100..200 is inside.
  Panel(mask.Owner(), "Wide", {-50, 0}, {200, 100}, Color::White());
  // Starts at x 100 + 150 = 250, past the mask's right edge at 200, so it yields no command at
  // all.
  Panel(mask.Owner(), "Outside", {150, 0}, {40, 40}, Color::White());
  const auto& c = Commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].rect, (Rect{100, 100, 100, 100}));
  // The cut removes 50 of 200 on the left, so u starts at 50 / 200 = 0.25 and spans 100 / 200 =
  // 0.5. Nothing is cut vertically.
  EXPECT_FLOAT_EQ(c[0].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(c[0].uv.width, 0.5f);
  EXPECT_FLOAT_EQ(c[0].uv.height, 1.0f);
  EXPECT_FALSE(c[0].hasClip);  // already cut: no scissor needed
}

TEST_F(UiDrawList, ImagesPreserveAspectFillAndMirror) {
  auto wide = std::make_shared<engine::Texture>(200, 100, "wide");
  Image& fit = Panel(Root(), "Fit", {0, 0}, {100, 100}, Color::White());
  fit.SetTexture(wide);
  // The texture is 2:1, so in a 100 by 100 box the width limits it and the height becomes 50.
  fit.SetPreserveAspect(true);
  Image& fill = Panel(Root(), "Fill", {200, 0}, {100, 40}, Color::White());
  fill.SetType(Image::Type::Filled);
  fill.SetFillAmount(0.25f);
  // Origin 1 fills from the right: a quarter of 100 is 25, so the quad starts at 200 + 75 = 275
  // and u at 0.75.
  fill.SetFillOrigin(1);
  Image& mirrored = Panel(Root(), "Mirrored", {400, 0}, {100, 40}, Color::White());
  // The pivot at x 400 stays put, so the box 400..500 lands on 300..400. The rectangle keeps a
  // positive width and the flip goes into the uv, which runs from 1 back to 0.
  mirrored.Owner().SetLocalScale({-1, 1, 1});
  const auto& c = Commands();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].rect, (Rect{0, 0, 100, 50}));  // shrunk toward its lower-left pivot
  EXPECT_EQ(c[0].texture, wide);
  EXPECT_EQ(c[1].rect, (Rect{275, 0, 25, 40}));  // the right quarter
  EXPECT_FLOAT_EQ(c[1].uv.x, 0.75f);
  EXPECT_FLOAT_EQ(c[1].uv.width, 0.25f);
  EXPECT_EQ(c[2].rect, (Rect{300, 0, 100, 40}));  // mirrored about its centre at x 350
  EXPECT_FLOAT_EQ(c[2].uv.x, 1.0f);
  EXPECT_FLOAT_EQ(c[2].uv.width, -1.0f);
}

TEST_F(UiDrawList, RawImagesPassTheirTextureAndUvRect) {
  auto tex = engine::Texture::Solid(Color::White(), "solid");
  auto& raw = UiBuilder::CreateRect(Root(), "Raw", Box::Fill()).Owner().AddComponent<engine::RawImage>();
  raw.SetTexture(tex);
  // Values above 1 must come through unclamped.
  raw.SetUvRect(Rect{0, 0, 4, 2});
  const auto& c = Commands();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].texture, tex);
  EXPECT_EQ(c[0].uv, (Rect{0, 0, 4, 2}));
  EXPECT_EQ(c[0].rect, (Rect{0, 0, 1280, 720}));
}

TEST_F(UiDrawList, IsFilledDuringAHeadlessFrameForTheRenderer) {
  Image& panel = Panel(Root(), "P", {0, 0}, {10, 10}, Marker(0.1f));
  // In the first frame someone asks for the list early, and the UI changes after that; in the
  // second the UI changes with nobody asking.
  int frame = 0;
  rt.AddHook(engine::FramePhase::Input, [&] {
    if (++frame == 1) {
      // Builds the list while the panel is still 0.1, so the colour change right after it has to
      // make that list out of date.
      ui.DrawList();
      panel.SetColor(Marker(0.9f));
    } else {
      panel.SetColor(Marker(0.5f));
    }
  });
  std::vector<Color> seen;
  bool sameListTwice = false;
  rt.AddHook(engine::FramePhase::Render, [&] {
    const auto* source = rt.GetSystem<engine::UiDrawSource>();
    // A failed ASSERT leaves only this lambda, not the test; the check on seen below would then
    // fail too.
    ASSERT_NE(source, nullptr);
    const engine::UiDrawList& list = source->CurrentUiDrawList();
    for (const auto& c : list.commands)
      seen.push_back(c.color);
    // Compares addresses: a second request with no change in between must return the same list
    // object. The value kept is the last frame's.
    sameListTwice = &source->CurrentUiDrawList() == &list;
  });
  Frames(2);
  // One entry per frame, each with the colour set in that frame's Input phase.
  EXPECT_EQ(seen, (std::vector<Color>{Marker(0.9f), Marker(0.5f)}));
  EXPECT_TRUE(sameListTwice);
}

TEST_F(UiDrawList, IsNotBuiltByAHeadlessFrameWhilePointersStillHitTheLayout) {
  Image& panel = Panel(Root(), "P", {100, 100}, {50, 50}, Marker(0.1f));
  engine::NullRenderer renderer;
  rt.AddHook(engine::FramePhase::Render, [&] { renderer.RenderFrame(rt); });
  Frames(3);
  EXPECT_EQ(renderer.FramesRendered(), 3u);
  // This renderer counts its frames without asking for the draw list, so nothing triggers a build.
  EXPECT_EQ(ui.BuildCount(), 0u);
  // Moved after the last frame: hit testing reads the layout as it is now, drawn or not.
  panel.Owner().GetComponent<engine::RectTransform>()->SetAnchoredPosition({400, 300});
  // The 50 by 50 panel now covers 400..450 by 300..350, so this point is its new centre; the next
  // one is its old centre.
  EXPECT_EQ(events.ElementAt({425, 325}), &panel.Owner());
  EXPECT_EQ(events.ElementAt({125, 125}), nullptr);
  // Hit testing must not cause a build either.
  EXPECT_EQ(ui.BuildCount(), 0u);
}

TEST_F(UiDrawList, IsBuiltOncePerFrameHoweverOftenTheFrameAsks) {
  Panel(Root(), "P", {0, 0}, {10, 10}, Marker(0.1f));
  rt.AddHook(engine::FramePhase::Render, [&] {
    ui.DrawList();
    ui.CurrentUiDrawList();
  });
  Frames(2);
  // Four requests over two frames, through both accessors, give one build per frame.
  EXPECT_EQ(ui.BuildCount(), 2u);
}

}  // namespace
