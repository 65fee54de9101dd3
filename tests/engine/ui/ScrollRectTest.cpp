#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "support/UiFixture.h"

namespace {

using engine::ScrollRect;
using engine::UiBuilder;

// A 300x200 list (x 490..790, y 260..460) of ten 50-high buttons: content 500 high.
class UiScrollRect : public testing_support::UiFixture {
 protected:
  ScrollRect& scroll = UiBuilder::CreateScrollView(Root(), "List", Box::At({0.5f, 0.5f}, {0, 0}, {300, 200}));
  int clicks[10] = {};
  void SetUp() override {
    engine::RectTransform& content = *scroll.Content();
    content.SetSizeDelta({0, 500});
    for (int i = 0; i < 10; ++i) {
      auto& b = UiBuilder::CreateButton(
          content.Owner(), "Row " + std::to_string(i),
          Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -50.0f * static_cast<float>(i)}, {0, 50}}, "Row");
      b.OnClick().Connect([this, i] { ++clicks[i]; });
    }
  }
  float ContentTop() const {
    return scroll.Content()->ScreenRect().y + scroll.Content()->ScreenRect().height;
  }
};

TEST_F(UiScrollRect, DraggingMovesTheContentAndIsNotAClick) {
  script.Drag({640, 300}, {640, 400}, 5);  // pressed on row 3
  Play();
  EXPECT_NEAR(ContentTop(), 560.0f, 0.01f);
  for (int c : clicks)
    EXPECT_EQ(c, 0);
  EXPECT_NEAR(scroll.NormalizedPosition().y, 1.0f - 100.0f / 300.0f, 1e-4f);
}

TEST_F(UiScrollRect, ATapWithinTheDragThresholdClicksTheRow) {
  script.Press({640, 435}).MoveTo({643, 440}).Release();  // row 0, moved 5.8 px
  Play();
  EXPECT_EQ(clicks[0], 1);
  EXPECT_NEAR(ContentTop(), 460.0f, 0.01f);
}

TEST_F(UiScrollRect, TheContentIsClampedAtBothEnds) {
  // Pulled down from the top: it stays at the top.
  script.Drag({640, 400}, {640, 200}, 4);
  Play();
  EXPECT_NEAR(ContentTop(), 460.0f, 0.01f);
  // Pushed far up: the last row's bottom stops at the viewport's bottom.
  script.Drag({640, 270}, {640, 700}, 4);
  Play();
  EXPECT_NEAR(scroll.Content()->ScreenRect().y, 260.0f, 0.01f);
  EXPECT_NEAR(scroll.NormalizedPosition().y, 0.0f, 1e-4f);
  // Back down within one drag: the clamp at the end did not eat the way back.
  script.Press({640, 300}).MoveTo({640, 700}, 2).MoveTo({640, 250}, 2).Release();
  Play();
  EXPECT_NEAR(scroll.Content()->ScreenRect().y, 210.0f, 0.01f);
}

TEST_F(UiScrollRect, WheelAndNormalizedPositionScroll) {
  script.MoveTo({640, 360});
  Play();
  input.Enqueue(engine::InputEvent::MouseWheel({0, -2}));  // two notches down
  Frames(1);
  EXPECT_NEAR(ContentTop(), 500.0f, 0.01f);
  scroll.SetNormalizedPosition({0, 0});
  EXPECT_NEAR(scroll.Content()->ScreenRect().y, 260.0f, 0.01f);
  scroll.SetNormalizedPosition({0, 1});
  EXPECT_NEAR(ContentTop(), 460.0f, 0.01f);
}

TEST_F(UiScrollRect, ShrunkenContentSnapsBackToTheTop) {
  scroll.SetNormalizedPosition({0, 0});
  scroll.Content()->SetSizeDelta({0, 120});
  Frames(1);
  EXPECT_NEAR(ContentTop(), 460.0f, 0.01f);
}

TEST_F(UiScrollRect, RowsOutsideTheViewportAreNeitherHitNorDrawn) {
  // Row 5 lies at y 10..60 before scrolling: below the viewport.
  EXPECT_EQ(events.ElementAt({640, 50}), nullptr);
  for (const auto& c : ui.Rebuild().commands)
    EXPECT_GE(c.rect.y, 260.0f - 0.01f);
}

}  // namespace
