#include <gtest/gtest.h>

#include <functional>
#include <glm/vec3.hpp>

#include "engine/ui/Image.h"
#include "match/hud/DropDownControl.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using engine::SceneObject;

// A button at the top left with its panel below it, closed (inactive, scale zero), and the
// control on an object of its own that stays active.
class DropDownControlTest : public testing_support::UiFixture {
 protected:
  DropDownControlTest() {
    control.button = &button;
    control.dropDown = panel.GetRectTransform();
    control.hideOnClickBy = true;
    Panel().SetLocalScale(glm::vec3(0.0f));
    Panel().SetActive(false);
    Frames(1);
  }

  SceneObject& Panel() { return panel.Owner(); }
  float Scale() { return Panel().LocalScale().x; }
  bool Open() { return Panel().ActiveSelf(); }
  // Frames until the panel is closed, at most `limit`.
  int FramesUntilClosed(int limit = 120) {
    int frames = 0;
    while (Open() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  void OpenFully() {
    control.ChangeState();
    Frames(30);
    ASSERT_TRUE(Open());
    ASSERT_FLOAT_EQ(Scale(), 1.0f);
  }

  engine::Button& button =
      engine::UiBuilder::CreateButton(Root(), "Choose", Box::At({0, 1}, {20, -20}, {240, 64}), "Choose");
  engine::Image& panel = engine::UiBuilder::CreatePanel(
      Root(), "List", Box::At({0, 1}, {20, -100}, {520, 420}), engine::Color::White());
  DropDownControl& control =
      engine::UiBuilder::CreateRect(Root(), "Control", Box::Fill()).Owner().AddComponent<DropDownControl>();
  const glm::vec2 outside{1000.0f, 100.0f};
};

// 60 frames a second: the opening reaches full size after 12 frames (0.2 s), dips to 95 % over
// the next 6 and is back after 6 more; the closing shows its start on the frame after the one
// that starts it and reaches nothing 12 frames later.
TEST_F(DropDownControlTest, ChangeStateOpensWithABounceAndClosesInAFifthOfASecond) {
  control.ChangeState();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Scale(), 0.0f);
  Frames(6);
  EXPECT_NEAR(Scale(), 0.5f, 1e-4f);
  Frames(6);
  EXPECT_NEAR(Scale(), 1.0f, 1e-5f);
  Frames(6);
  EXPECT_NEAR(Scale(), 0.95f, 1e-5f);
  Frames(6);
  EXPECT_NEAR(Scale(), 1.0f, 1e-5f);
  EXPECT_EQ(Panel().LocalScale(), glm::vec3(Scale()));

  control.ChangeState();
  Frames(7);
  EXPECT_TRUE(Open());
  EXPECT_NEAR(Scale(), 0.5f, 1e-4f);
  EXPECT_EQ(FramesUntilClosed(), 6);
  EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(DropDownControlTest, PressingOutsideClosesItWithinAFifthOfASecond) {
  OpenFully();
  script.Tap(outside);
  // The frame of the press starts the closing, the next shows its start, and 0.2 s of frames
  // (12) follow.
  EXPECT_EQ(FramesUntilClosed(), 14);
  EXPECT_EQ(Scale(), 0.0f);
  // Pressing outside a closed panel leaves it closed.
  script.Tap(outside);
  Frames(30);
  EXPECT_FALSE(Open());
}

TEST_F(DropDownControlTest, PressingOnTheButtonTogglesThroughItsClickOnly) {
  OpenFully();
  // Held on the button: the press alone does nothing...
  script.PressElement("Choose").Wait(20);
  Play();
  EXPECT_TRUE(Open());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  // ...the click at the release closes it...
  script.Release();
  Play();
  EXPECT_LE(FramesUntilClosed(), 14);
  EXPECT_FALSE(Open());
  // ...and the next click opens it again.
  script.TapElement("Choose");
  Play();
  Frames(30);
  EXPECT_TRUE(Open());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(DropDownControlTest, PressesThatDoNotCloseIt) {
  struct Case {
    const char* what;
    bool hideOnClickBy;
    bool withButton;
    bool insidePanel;
  };
  const Case cases[] = {
      {"held inside the panel", true, true, true},
      {"outside, without hideOnClickBy", false, true, false},
      {"outside, with no button", true, false, false},
  };
  for (const Case& c : cases) {
    control.hideOnClickBy = c.hideOnClickBy;
    control.button = c.withButton ? engine::Ref<engine::Button>(&button) : engine::Ref<engine::Button>();
    OpenFully();
    const glm::vec2 point = c.insidePanel ? CenterOf(Panel()) : outside;
    script.Press(point).Wait(20).Release();
    Play();
    Frames(30);
    EXPECT_TRUE(Open()) << c.what;
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << c.what;
    control.Hide();
    Frames(30);
    ASSERT_FALSE(Open()) << c.what;
  }
}

TEST_F(DropDownControlTest, ShowAndHideOnlyChangeAPanelInTheOtherState) {
  control.Hide();
  Frames(30);
  EXPECT_FALSE(Open());
  control.Show();
  Frames(30);
  EXPECT_TRUE(Open());
  // Already open: no new opening starts from wherever the scale is.
  Panel().SetLocalScale(glm::vec3(0.5f));
  control.Show();
  Frames(30);
  EXPECT_FLOAT_EQ(Scale(), 0.5f);
  control.Hide();
  Frames(30);
  EXPECT_FALSE(Open());
}

TEST_F(DropDownControlTest, AClosingDuringTheOpeningIsRepairedByTheNextChangeState) {
  // The opening outlasts the closing and leaves the closed panel at full size.
  control.Show();
  Frames(1);
  control.Hide();
  Frames(40);
  ASSERT_FALSE(Open());
  ASSERT_FLOAT_EQ(Scale(), 1.0f);
  // Show keeps that scale and pops the panel up at full size at once...
  control.Show();
  EXPECT_TRUE(Open());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  control.Hide();
  Frames(40);
  ASSERT_FALSE(Open());
  Panel().SetLocalScale(glm::vec3(1.0f));
  // ...while ChangeState opens it from nothing.
  control.ChangeState();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Scale(), 0.0f);
  Frames(30);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace bocce
