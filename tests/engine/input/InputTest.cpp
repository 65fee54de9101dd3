/*
 * Checks how queued input events become the state that game code reads during a frame. Tests
 * enqueue events, run a frame and then read touches, buttons, keys and text. Events are taken in
 * order, but a press and its release do not share a frame, so events may stay queued for a later
 * one. Edges such as "down" and "up" last one frame, while held state lasts until a release or a
 * loss of focus. Touches can also drive a simulated left mouse button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Key;
using engine::MouseButton;
using engine::TouchPhase;

class InputTest : public ::testing::Test {
 protected:
  // Enqueued events have no visible effect until a step runs, so tests call this between enqueuing
  // and reading.
  void Frame() { rt.Step(1.0 / 60.0); }
  // Must be declared before `input`, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  engine::Runtime rt;
  Input& input = rt.AddSystem<Input>(rt);
};

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
  input.Enqueue(InputEvent::TouchDown(77, {100, 200}));
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  // The platform's id 77 is not passed on: the first finger is numbered 0.
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100, 200));

  // A frame without events for a finger that is still down turns its phase to Stationary.
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

  input.Enqueue(InputEvent::TouchMove(77, {110, 200}));
  input.Enqueue(InputEvent::TouchMove(77, {130, 190}));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // Both moves fall into one frame and are merged: from (100, 200) to (130, 190) is (30, -10). The
  // start position does not follow the finger.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, -10));
  EXPECT_EQ(input.GetTouch(0).startPosition, glm::vec2(100, 200));

  input.Enqueue(InputEvent::TouchUp(77, {130, 190}));
  Frame();
  // A lifted finger stays listed for one frame, so that its end can be seen, and is gone in the
  // next.
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, FingerIdsAreTheLowestFreeNumbers) {
  input.Enqueue(InputEvent::TouchDown(1000, {0, 0}));
  input.Enqueue(InputEvent::TouchDown(2000, {5, 5}));
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  // Two frames are needed: the first shows the touch as ended, the second drops it and frees
  // number 0.
  input.Enqueue(InputEvent::TouchUp(1000, {0, 0}));
  Frame();
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  // The list has closed up, so index 0 now holds finger 1. The index of a touch is not its finger
  // id.
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  input.Enqueue(InputEvent::TouchDown(3000, {9, 9}));
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  // The new finger takes the free number 0 but is listed last, behind the finger that was already
  // down.
  EXPECT_EQ(input.GetTouch(1).fingerId, 0);
  // Events for a finger never seen are ignored.
  input.Enqueue(InputEvent::TouchMove(4242, {1, 1}));
  input.Enqueue(InputEvent::TouchUp(4242, {1, 1}));
  Frame();
  EXPECT_EQ(input.TouchCount(), 2);
}

TEST_F(InputTest, AQuickTapBetweenTwoFramesShowsAPressedFrameThenAReleasedOne) {
  input.Enqueue(InputEvent::MouseDown({50, 60}));
  input.Enqueue(InputEvent::MouseMove({70, 60}));
  input.Enqueue(InputEvent::MouseUp({70, 60}));
  Frame();
  // The button reads as held in this frame although its release is already queued, so code that
  // looks once per frame cannot miss the tap.
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(input.GetMouseButton(MouseButton::Left));
  EXPECT_FALSE(input.GetMouseButtonUp(MouseButton::Left));
  // Seen exactly where it went down: the move waits for the next frame.
  EXPECT_EQ(input.MousePosition(), glm::vec2(50, 60));
  // The move and the release are still waiting.
  EXPECT_EQ(input.QueuedEventCount(), 2u);
  Frame();
  EXPECT_FALSE(input.GetMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
  EXPECT_FALSE(input.GetMouseButton(MouseButton::Left));
  // The move is handled before the release, so the button comes up at the place where the pointer
  // was let go.
  EXPECT_EQ(input.MousePosition(), glm::vec2(70, 60));
  Frame();
  EXPECT_FALSE(input.GetMouseButtonUp(MouseButton::Left));
}

TEST_F(InputTest, ATouchThatBeginsAndEndsBetweenFramesIsSpreadOverTwo) {
  // With simulation on, finger 6 would have to wait one frame more, as the next test shows.
  input.SetSimulateMouseWithTouches(false);
  input.Enqueue(InputEvent::TouchDown(5, {10, 10}));
  input.Enqueue(InputEvent::TouchUp(5, {10, 10}));
  input.Enqueue(InputEvent::TouchDown(6, {20, 20}));
  Frame();
  // Finger 5 cannot end in the frame it began, and its waiting release holds back everything
  // queued behind it.
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  // The second finger came after the first one's end, so it waited with it.
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, WithASimulatedMouseTheNextFirstFingerWaitsForTheRelease) {
  // Finger 6 would press the simulated mouse in the frame finger 5 released it.
  input.Enqueue(InputEvent::TouchDown(5, {10, 10}));
  input.Enqueue(InputEvent::TouchUp(5, {10, 10}));
  input.Enqueue(InputEvent::TouchDown(6, {20, 20}));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
  // Finger 6 is still held back here, so the only touch listed is the one that ended.
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  // One press per frame: finger 5 goes down in the first, comes up in the second, and finger 6
  // goes down in the third.
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
  EXPECT_EQ(input.MousePosition(), glm::vec2(20, 20));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(InputTest, TheFirstFingerDrivesASimulatedMouse) {
  input.Enqueue(InputEvent::TouchDown(1, {300, 400}));
  input.Enqueue(InputEvent::TouchDown(2, {600, 100}));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
  EXPECT_EQ(input.MousePosition(), glm::vec2(300, 400));
  // The simulated button and position work, yet no mouse is reported as present.
  EXPECT_FALSE(input.MousePresent());
  input.Enqueue(InputEvent::TouchMove(2, {650, 100}));  // the second finger moves nothing
  input.Enqueue(InputEvent::TouchMove(1, {320, 400}));
  Frame();
  EXPECT_EQ(input.MousePosition(), glm::vec2(320, 400));
  input.Enqueue(InputEvent::TouchUp(1, {320, 400}));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
  // Without simulation the mouse stays where it was.
  input.SetSimulateMouseWithTouches(false);
  input.Enqueue(InputEvent::TouchDown(3, {1, 1}));
  Frame();
  // The new touch neither presses the button nor moves the pointer, which keeps its last simulated
  // place.
  EXPECT_FALSE(input.GetMouseButtonDown(MouseButton::Left));
  EXPECT_EQ(input.MousePosition(), glm::vec2(320, 400));
}

TEST_F(InputTest, LosingFocusCancelsTouchesAndReleasesEverything) {
  input.Enqueue(InputEvent::TouchDown(1, {1, 1}));
  input.Enqueue(InputEvent::KeyDown(Key::Space));
  // The right button is used so that its release can be told apart from that of the left one,
  // which the finger holds.
  input.Enqueue(InputEvent::MouseDown({5, 5}, MouseButton::Right));
  Frame();
  input.Enqueue(InputEvent::FocusLost());
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  // Canceled instead of Ended lets a reader tell a lost touch from a finished tap. Like an ended
  // touch, it is listed for one frame.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(input.GetKey(Key::Space));
  // The release shows up as an ordinary edge although no key-up event arrived, so code waiting for
  // one does not hang on to the key.
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Right));
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));  // the finger's simulated press
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, KeysHaveEdgesAndRepeatsOnlyReachTheKeyboardEvents) {
  input.Enqueue(InputEvent::KeyDown(Key::Backspace));
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Backspace));
  EXPECT_TRUE(input.AnyKeyDown());
  // The second argument marks a repeat. Repeats give no new "down" edge, but text fields still
  // need them, so both are listed among the keyboard events.
  input.Enqueue(InputEvent::KeyDown(Key::Backspace, true));
  input.Enqueue(InputEvent::KeyDown(Key::Backspace, true));
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::Backspace));
  EXPECT_TRUE(input.GetKey(Key::Backspace));
  EXPECT_EQ(input.KeyboardEvents().size(), 2u);
  input.Enqueue(InputEvent::KeyUp(Key::Backspace));
  input.Enqueue(InputEvent::KeyDown(Key::Backspace));  // pressed again: next frame
  // Only the release is handled in this frame. Taking the press as well would leave the key held,
  // with both edges in one frame.
  Frame();
  EXPECT_TRUE(input.GetKeyUp(Key::Backspace));
  EXPECT_FALSE(input.GetKey(Key::Backspace));
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Backspace));
}

TEST_F(InputTest, TypedTextIsKeptPerFrameInOrder) {
  input.Enqueue(InputEvent::TextTyped("Ži"));
  input.Enqueue(InputEvent::KeyDown(Key::Backspace));
  input.Enqueue(InputEvent::TextTyped("ga"));
  Frame();
  // The string is just the typed pieces joined. The Backspace between them deletes nothing; a
  // reader that edits text must walk the keyboard events, which keep the order.
  EXPECT_EQ(input.InputString(), "Žiga");
  ASSERT_EQ(input.KeyboardEvents().size(), 3u);
  EXPECT_EQ(input.KeyboardEvents()[1].key, Key::Backspace);
  Frame();
  EXPECT_EQ(input.InputString(), "");
  EXPECT_TRUE(input.KeyboardEvents().empty());
}

TEST_F(InputTest, WheelAddsUpWithinAFrame) {
  input.Enqueue(InputEvent::MouseWheel({0, 1}));
  input.Enqueue(InputEvent::MouseWheel({0.5f, 1}));
  Frame();
  // (0, 1) and (0.5, 1) add up to (0.5, 2). The sum starts from zero again in the next frame.
  EXPECT_EQ(input.MouseScrollDelta(), glm::vec2(0.5f, 2));
  Frame();
  EXPECT_EQ(input.MouseScrollDelta(), glm::vec2(0));
}

TEST_F(InputTest, TextInputRequestsAreReportedOnChangeOnly) {
  std::vector<bool> changes;
  input.TextInputActiveChanged().Connect([&](bool on) { changes.push_back(on); });
  input.SetTextInputActive(true);
  input.SetTextInputActive(true);
  input.SetTextInputActive(false);
  // Three calls give two reports, because the second call asks for what is already set.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

}  // namespace
