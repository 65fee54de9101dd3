#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/UiFixture.h"

namespace {

using engine::Slider;
using engine::UiBuilder;

class SliderTest : public testing_support::UiFixture {
 protected:
  // 400 wide from x 440 to 840, centred at y 360, range 0..10.
  Slider& slider =
      UiBuilder::CreateSlider(Root(), "Power", Box::At({0.5f, 0.5f}, {0, 0}, {400, 40}), 0, 10, 0);
  std::vector<float> changes;
  void SetUp() override {
    slider.OnValueChanged().Connect([this](float v) { changes.push_back(v); });
  }
};

TEST_F(SliderTest, PressSetsTheValueAtThePointerAndDragFollowsIt) {
  script.Press({540, 360});  // a quarter of the way
  Play();
  EXPECT_NEAR(slider.Value(), 2.5f, 1e-4f);
  // Sliders follow from the first pixel: no drag threshold.
  script.MoveTo({544, 360});
  Play();
  EXPECT_NEAR(slider.Value(), 2.6f, 1e-4f);
  script.MoveTo({1000, 360}, 4).Release();  // past the end
  Play();
  EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
  EXPECT_FLOAT_EQ(changes.back(), 10.0f);
  // The fill reaches the value: its anchors' right edge is the normalised value.
  EXPECT_FLOAT_EQ(slider.FillRect()->AnchorMax().x, 1.0f);
  script.Tap({440, 360});
  Play();
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  EXPECT_FLOAT_EQ(slider.FillRect()->AnchorMax().x, 0.0f);
  EXPECT_FLOAT_EQ(slider.HandleRect()->AnchorMin().x, 0.0f);
}

TEST_F(SliderTest, WholeNumbersRoundAndUnchangedValuesAreSilent) {
  slider.SetWholeNumbers(true);
  script.Press({553, 360});  // 2.825
  Play();
  EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
  script.MoveTo({555, 360}).MoveTo({557, 360}).Release();  // 2.875, 2.925: still 3
  Play();
  EXPECT_EQ(changes, (std::vector<float>{3.0f}));
}

TEST_F(SliderTest, ReversedDirectionMeasuresFromTheOtherEnd) {
  slider.SetDirection(Slider::Direction::RightToLeft);
  script.Tap({540, 360});
  Play();
  EXPECT_NEAR(slider.Value(), 7.5f, 1e-4f);
  EXPECT_NEAR(slider.FillRect()->AnchorMin().x, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(slider.FillRect()->AnchorMax().x, 1.0f);
}

TEST_F(SliderTest, RangeChangesClampTheValue) {
  slider.SetValue(8);
  slider.SetMaxValue(7);  // the progress bar toward 7 points
  EXPECT_FLOAT_EQ(slider.Value(), 7.0f);
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1.0f);
  slider.SetValue(3);
  EXPECT_NEAR(slider.FillRect()->AnchorMax().x, 3.0f / 7.0f, 1e-6f);
  slider.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
  EXPECT_EQ(changes, (std::vector<float>{8.0f, 7.0f, 3.0f}));
  // An empty range has a normalised value of 0.
  slider.SetMinValue(7);
  slider.SetMaxValue(7);
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.0f);
}

TEST_F(SliderTest, NotInteractableIgnoresThePointer) {
  slider.SetInteractable(false);
  script.Drag({440, 360}, {800, 360}, 4);
  Play();
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
