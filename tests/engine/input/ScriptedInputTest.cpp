/*
 * Checks a script that plays taps, drags, waits and typing as input, frame by frame. Steps are
 * queued through chained calls and run as frames pass, until the script is idle. Taps look up a UI
 * element by name or path and press its centre, so whatever lies on top there receives the click.
 * Steps that cannot be carried out are recorded as failures, and the script goes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/UiFixture.h"

namespace {

using engine::Button;
using engine::ScriptedInput;
using engine::UiBuilder;

class ScriptedInputTest : public testing_support::UiFixture {
 protected:
  // Places a button of 160 by 60 relative to the middle of its parent, with its name as its label.
  // The handler keeps the pointer, not the count, so the counter has to live as long as the button
  // can be clicked.
  Button& MakeButton(engine::SceneObject& parent, const std::string& name, glm::vec2 position, int* clicks) {
    Button& b = UiBuilder::CreateButton(parent, name, Box::At({0.5f, 0.5f}, position, {160, 60}), name);
    b.OnClick().Connect([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(ScriptedInputTest, TapsAButtonFoundByNameThroughHitTesting) {
  int clicks = 0;
  MakeButton(Root(), "Play", {200, 0}, &clicks);
  const int frames = script.TapElement("Play").RunUntilIdle();
  EXPECT_EQ(frames, 2);  // a press frame and a release frame
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(script.Failures().empty());
  // The button sits 200 to the right of the middle of the screen at (640, 360), and the pointer
  // stays there after the release.
  EXPECT_EQ(script.PointerPosition(), glm::vec2(840, 360));
}

TEST_F(ScriptedInputTest, APathTellsApartButtonsOfTheSameName) {
  int first = 0, second = 0;
  auto& left = UiBuilder::CreateRect(Root(), "Left", Box::Fill());
  auto& right = UiBuilder::CreateRect(Root(), "Right", Box::Fill());
  MakeButton(left.Owner(), "OK", {-300, 0}, &first);
  MakeButton(right.Owner(), "OK", {300, 0}, &second);
  // The path narrows the search to the OK below Right, while the bare name matches both buttons.
  script.TapElement("Right/OK").TapElement("OK");
  Play();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);  // the plain name finds the first
}

TEST_F(ScriptedInputTest, ACoveredButtonIsNotClickedButWhatCoversItIs) {
  int clicks = 0, coverClicks = 0;
  MakeButton(Root(), "Play", {0, 0}, &clicks);
  // Made later at the same place, so it is drawn over Play and is hit first.
  MakeButton(Root(), "Cover", {0, 0}, &coverClicks);
  script.TapElement("Play");
  Play();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(coverClicks, 1);
  // The tap is still carried out, and the log names what got in the way.
  EXPECT_TRUE(log.Contains("'Play' is covered at its centre by"));
}

TEST_F(ScriptedInputTest, MissingOffScreenAndCollapsedElementsAreReported) {
  int clicks = 0;
  Button& gone = MakeButton(Root(), "Hidden", {0, 0}, &clicks);
  // Inactive elements are left out of the search, so the failure reads as if the element did not
  // exist.
  gone.Owner().SetActive(false);
  MakeButton(Root(), "Outside", {900, 0}, &clicks);  // centre at x 1540
  Button& collapsed = MakeButton(Root(), "Collapsed", {0, 200}, &clicks);
  // With a scale of zero the element is found, but its rectangle has shrunk to nothing.
  collapsed.Owner().SetLocalScale({0, 0, 1});
  script.TapElement("Nowhere").TapElement("Hidden").TapElement("Outside").TapElement("Collapsed");
  script.RunUntilIdle();
  EXPECT_EQ(clicks, 0);
  // One failure per step, in step order: a step that fails does not stop those behind it.
  ASSERT_EQ(script.Failures().size(), 4u);
  EXPECT_EQ(script.Failures()[0], "no UI element named 'Nowhere'");
  EXPECT_EQ(script.Failures()[1], "no UI element named 'Hidden'");
  EXPECT_EQ(script.Failures()[2], "the centre of UI element 'Outside' is off the screen");
  EXPECT_EQ(script.Failures()[3], "UI element 'Collapsed' has no area to press");
}

TEST_F(ScriptedInputTest, ElementsAreLookedUpWhenTheirStepComes) {
  int okClicks = 0;
  int openClicks = 0;
  Button& open = MakeButton(Root(), "Open", {0, 0}, &openClicks);
  open.OnClick().Connect([&] {
    // The dialog is only created by the click on Open. A lookup made when the script was written
    // would not find Dialog/OK.
    auto& dialog = UiBuilder::CreatePanel(Root(), "Dialog", Box::Fill(100), engine::Color::White());
    MakeButton(dialog.Owner(), "OK", {0, -100}, &okClicks);
  });
  script.TapElement("Open").TapElement("Dialog/OK");
  Play();
  EXPECT_EQ(openClicks, 1);
  EXPECT_EQ(okClicks, 1);
}

TEST_F(ScriptedInputTest, DragsInterpolateOverTheirFrames) {
  std::vector<glm::vec2> positions;
  std::vector<engine::TouchPhase> phases;
  script.Drag({100, 100}, {200, 300}, 4, ScriptedInput::Pointer::Touch);
  // Every frame is sampled, including the last: the ended touch is still listed in the frame that
  // leaves the script idle, so index 0 stays valid.
  while (!script.Idle()) {
    Frames(1);
    positions.push_back(input.GetTouch(0).position);
    phases.push_back(input.GetTouch(0).phase);
  }
  using P = engine::TouchPhase;
  // Four drag frames give six in all: one for the press, four moves and one for the release.
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Moved, P::Ended}));
  EXPECT_EQ(positions[0], glm::vec2(100, 100));
  // A move covers a quarter of the way, (25, 50), so after two the pointer is at (150, 200). The
  // fourth reaches the target, and the release happens there.
  EXPECT_EQ(positions[2], glm::vec2(150, 200));
  EXPECT_EQ(positions[4], glm::vec2(200, 300));
  EXPECT_EQ(positions[5], glm::vec2(200, 300));
  Frames(1);
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(ScriptedInputTest, WaitsDoAndTyping) {
  int ran = 0;
  bool ready = false;
  script.Wait(3).Do([&] { ++ran; }).WaitUntil([&] { return ready; }, 100, "ready").Type("hi");
  Frames(3);
  EXPECT_EQ(ran, 0);  // three frames of waiting
  Frames(1);
  EXPECT_EQ(ran, 1);  // the fourth frame runs the Do and begins the waiting for the condition
  Frames(4);
  // The condition is polled again in later frames, and the typing queued behind it has to wait.
  EXPECT_FALSE(script.Idle());
  ready = true;
  Frames(1);
  EXPECT_TRUE(script.Idle());
  EXPECT_EQ(input.InputString(), "hi");  // the condition held and the typing came in the same frame

  script.WaitUntil([] { return false; }, 2, "never");
  // With a limit of 2 the script is idle only after 3 frames, and the message below names the
  // limit, not the frames that ran.
  EXPECT_EQ(script.RunUntilIdle(), 3);
  ASSERT_EQ(script.Failures().size(), 1u);
  EXPECT_EQ(script.Failures()[0], "gave up waiting for never after 2 frames");
}

TEST_F(ScriptedInputTest, ClearingLetsGoOfAPressedPointer) {
  int clicks = 0;
  MakeButton(Root(), "Hold", {0, 0}, &clicks);
  // The long wait keeps the button pressed, so the script is still busy when it is cleared.
  script.PressElement("Hold").Wait(100);
  Frames(2);
  EXPECT_TRUE(input.GetMouseButton(engine::MouseButton::Left));
  script.Clear();
  // The release needs a frame to reach the input state, even though the remaining steps are
  // dropped.
  Frames(1);
  EXPECT_FALSE(input.GetMouseButton(engine::MouseButton::Left));
  EXPECT_TRUE(script.Idle());
  EXPECT_EQ(clicks, 1);  // released where it was pressed
}

}  // namespace
