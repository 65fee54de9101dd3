/*
 * Drives a button with scripted mouse and touch input and counts the clicks it reports. Tests
 * queue pointer steps on script, and Play runs them before the checks. The button and its counter
 * live in the fixture, so clicks adds up over several Play calls within one test. Covered are
 * where press and release land, interactability, overlap, state tints and destruction from within
 * a click handler.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "support/UiFixture.h"

namespace {

using engine::Button;
using engine::ScriptedInput;
using Pointer = ScriptedInput::Pointer;

class ButtonTest : public testing_support::UiFixture {
 protected:
  // A 200x100 button centred on the screen: x 540..740, y 310..410.
  Button& button =
      engine::UiBuilder::CreateButton(Root(), "Play", Box::At({0.5f, 0.5f}, {0, 0}, {200, 100}), "Play");
  int clicks = 0;
  // The button member is built along with the fixture object, so it already exists when the
  // handler is connected here.
  void SetUp() override {
    button.OnClick().Connect([this] { ++clicks; });
  }
};

struct PressCase {
  const char* name;
  glm::vec2 press;
  glm::vec2 release;
  Pointer pointer;
  int clicks;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) {
  *os << c.name;
}

class ButtonPress : public ButtonTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPress, ClicksOnlyWhenPressAndReleaseAreOnTheButton) {
  const PressCase& c = GetParam();
  script.Press(c.press, c.pointer).MoveTo(c.release).Release();
  Play();
  EXPECT_EQ(clicks, c.clicks) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ButtonCases, ButtonPress,
    ::testing::Values(PressCase{"mouse on and on", {640, 360}, {650, 370}, Pointer::Mouse, 1},
                      PressCase{"touch on and on", {640, 360}, {560, 320}, Pointer::Touch, 1},
                      PressCase{"on, released beside", {640, 360}, {800, 360}, Pointer::Mouse, 0},
                      PressCase{"touch on, released beside", {640, 360}, {640, 500}, Pointer::Touch, 0},
                      PressCase{"beside, released on", {800, 360}, {640, 360}, Pointer::Mouse, 0},
                      // The edges: x 540 is inside, 740 is the first column outside.
                      PressCase{"on the left edge", {540, 310}, {540, 310}, Pointer::Mouse, 1},
                      PressCase{"just past the right edge", {740, 360}, {740, 360}, Pointer::Mouse, 0}),
    [](const ::testing::TestParamInfo<PressCase>& p) { return testing_support::CaseName(p.param.name); });

TEST_F(ButtonTest, PressOnTheLabelAndReleaseOnTheButtonIsOneClick) {
  // The label child is what the pointer hits first; the click belongs to the button above it.
  auto* label = button.Owner().FindChild("Text");
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(events.ElementAt({640, 360}), label);
  script.Press({640, 360}).MoveTo({545, 315}).Release();
  Play();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, LeavingAndComingBackBeforeTheReleaseStillClicks) {
  // x 900 lies well past the right edge at 740, so the pointer really leaves while held down.
  script.Press({640, 360}).MoveTo({900, 360}, 3).MoveTo({640, 360}, 3).Release();
  Play();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableButtonsDoNotClick) {
  button.SetInteractable(false);
  script.Tap({640, 360});
  Play();
  EXPECT_EQ(clicks, 0);

  // The button's own flag is back on, so the group on the same object is what blocks the next tap.
  button.SetInteractable(true);
  auto& group = button.Owner().AddComponent<engine::CanvasGroup>();
  group.SetInteractable(false);
  script.Tap({640, 360});
  Play();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.CurrentSelectionState(), engine::Selectable::SelectionState::Disabled);

  group.SetInteractable(true);
  script.Tap({640, 360});
  Play();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheTopmostOfTwoOverlappingButtonsTakesTheClick) {
  // Shifted 50 to the right, the cover spans x 590..790. The tap at 700 is inside both buttons and
  // goes to the cover, created later; 560 is inside the first alone.
  Button& cover =
      engine::UiBuilder::CreateButton(Root(), "Cover", Box::At({0.5f, 0.5f}, {50, 0}, {200, 100}), "");
  int coverClicks = 0;
  cover.OnClick().Connect([&] { ++coverClicks; });
  script.Tap({700, 360}).Tap({560, 360});  // overlap, then only the first button
  Play();
  EXPECT_EQ(coverClicks, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickFromCodeRespectsActivityAndInteractability) {
  button.Click();
  EXPECT_EQ(clicks, 1);
  button.Owner().SetActive(false);
  button.Click();
  // Active again, so the next refusal comes from interactability alone.
  button.Owner().SetActive(true);
  button.SetInteractable(false);
  button.Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, StateTintFollowsThePointer) {
  using State = engine::Selectable::SelectionState;
  engine::Graphic* graphic = button.TargetGraphic();
  ASSERT_NE(graphic, nullptr);
  script.MoveTo({640, 360});
  Play();
  EXPECT_EQ(button.CurrentSelectionState(), State::Highlighted);
  EXPECT_EQ(graphic->Tint(), button.Colors().highlighted);
  // No release is queued, so the button is still held when Play returns and the state reads as
  // Pressed.
  script.Press({640, 360});
  Play();
  EXPECT_EQ(button.CurrentSelectionState(), State::Pressed);
  EXPECT_EQ(graphic->Tint(), button.Colors().pressed);
  script.Release().MoveTo({100, 100});
  Play();
  // Released and left: it stays the selected element until something else is pressed.
  EXPECT_EQ(button.CurrentSelectionState(), State::Selected);
  // The point lies outside the button, and pressing there takes the selection away.
  script.Tap({100, 100});
  Play();
  EXPECT_EQ(button.CurrentSelectionState(), State::Normal);
  EXPECT_EQ(graphic->Tint(), button.Colors().normal);
}

TEST_F(ButtonTest, AHandlerThatDestroysTheButtonIsSafe) {
  // Runs in addition to the counting handler from SetUp. The second tap lands where the button was
  // and must add no click. The button reference is stale after Play, so the checks use the counter
  // and events instead.
  button.OnClick().Connect([this] { rt.Destroy(button.Owner()); });
  script.Tap({640, 360}).Tap({640, 360});
  Play();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events.ElementAt({640, 360}), nullptr);
}

}  // namespace
