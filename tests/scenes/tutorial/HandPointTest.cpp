// The pointing hand on its own: one click a second (shown, pressed, released, a pause that hides
// it only when asked), a hand hidden mid-click that shows whole the next time, and the aiming
// hand that wanders about the middle of the screen.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/tutorial/HandPoint.h"
#include "scenes/tutorial/TutorialBuilder.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

class HandPointTest : public testing_support::UiFixture {
 protected:
  HandPoint& Hand() {
    engine::SceneObject& control =
        engine::UiBuilder::CreatePanel(
            Root(), "Control", Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 80.0f}), engine::Color::White())
            .Owner();
    return TutorialBuilder::AddHandPoint(control);
  }
  // What the hand shows on each of the next `frames` frames: '-' hidden, 'n' normal, 'p' pressed.
  std::string Watch(HandPoint& hand, int frames) {
    std::string seen;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      const engine::Image& image = *hand.image;
      if (!hand.IsShown() || image.GetColor().a == 0.0f)
        seen += '-';
      else
        seen += image.GetSprite() == hand.handPressed ? 'p' : 'n';
    }
    return seen;
  }
  static int Count(const std::string& seen, char c) {
    return static_cast<int>(std::count(seen.begin(), seen.end(), c));
  }
};

TEST_F(HandPointTest, ClicksOnceASecondAndHidesBetweenClicksOnlyWhenAsked) {
  struct Case {
    bool hideBetween;
    int hiddenFramesPerSecond;
  };
  for (const Case c : {Case{false, 0}, Case{true, 30}}) {
    SCOPED_TRACE(c.hideBetween ? "hidden between clicks" : "shown between clicks");
    HandPoint& hand = Hand();
    hand.ShowClicking(0.0f, c.hideBetween);
    // The first second, then the second one: the same 60 frames each time.
    const std::string first = Watch(hand, 60);
    const std::string second = Watch(hand, 60);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Count(first, 'p'), 6) << first;  // 0.1 s pressed
    EXPECT_NEAR(Count(first, '-'), c.hiddenFramesPerSecond, 1) << first;
    EXPECT_EQ(first.find('p'), 12u) << first;  // after 0.2 s shown
    hand.Hide();
    EXPECT_EQ(Watch(hand, 5), "-----");
  }
}

TEST_F(HandPointTest, AHandHiddenMidClickShowsWholeTheNextTime) {
  HandPoint& hand = Hand();
  hand.ShowClicking(0.0f, true);
  Watch(hand, 45);  // in the pause, see-through
  ASSERT_EQ(hand.image->GetColor().a, 0.0f);
  hand.Hide();
  hand.Show(false);
  EXPECT_GT(hand.image->GetColor().a, 0.0f);
  EXPECT_EQ(Watch(hand, 30), std::string(30, 'n')) << "a still hand";
}

TEST_F(HandPointTest, TheAimingHandWandersPressedWithinAHundredPixelsOfTheMiddle) {
  engine::Random::Seed(5);
  engine::SceneObject& layer = engine::UiBuilder::CreateRect(Root(), "Layer", Box::Fill()).Owner();
  engine::Image& image = engine::UiBuilder::CreatePanel(
      layer, "HandPointAim",
      Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.35f, 0.95f}, {640.0f, 360.0f}, {72.0f, 96.0f}},
      engine::Color::White());
  HandPoint& hand = image.Owner().AddComponent<HandPoint>();
  hand.image = engine::Ref<engine::Image>(image);
  hand.ShowAiming();
  auto* rect = image.Owner().GetComponent<engine::RectTransform>();
  std::vector<glm::vec2> ends;
  for (int move = 0; move < 10; ++move) {
    Frames(30);  // half a second a move
    ends.push_back(rect->AnchoredPosition());
    EXPECT_LE(glm::distance(rect->AnchoredPosition(), glm::vec2(640.0f, 360.0f)),
              HandPoint::kAimRadiusPixels + 0.5f);
  }
  EXPECT_TRUE(hand.ShowsPressed());
  int moved = 0;
  for (std::size_t i = 1; i < ends.size(); ++i)
    moved += glm::distance(ends[i], ends[i - 1]) > 1.0f ? 1 : 0;
  EXPECT_GE(moved, 8) << "it keeps moving";
}

}  // namespace
}  // namespace bocce
