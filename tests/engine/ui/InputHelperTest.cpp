/*
 * Feeds raw touch and mouse events through the engine's input and checks what the static
 * InputHelper functions report after each frame. Step queues the events, runs one frame and takes
 * a snapshot, so a test reads as a sequence of frames. State carries over between steps: a finger
 * or button put down in one step stays down until a later step lifts it.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelper.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using engine::InputEvent;

// The pointer as the aiming reads it, fed by raw device events (a real mouse and a finger at
// once, which scripted input does not do), one frame per step.
class InputHelperTest : public testing_support::UiFixture {
 protected:
  struct Answers {
    glm::vec2 position;
    bool movedDown;
    bool down;
    bool movedUp;
  };
  // An empty list still runs a frame, which is how the tests show a finger resting or a one-frame
  // answer such as movedUp going away.
  Answers Step(std::vector<InputEvent> queued) {
    for (InputEvent& e : queued)
      input.Enqueue(std::move(e));
    Frames(1);
    return {engine::InputHelper::GetMousePosition(), engine::InputHelper::IsMouseMovedDown(),
            engine::InputHelper::IsMouseDown(), engine::InputHelper::IsMouseMovedUp()};
  }
};

TEST_F(InputHelperTest, AFingerCountsAsDownOnlyOnFramesInWhichItMoves) {
  // The frame of the touch itself reports movedDown but not down, since the finger has not moved
  // yet.
  const Answers began = Step({InputEvent::TouchDown(7, {100, 100})});
  EXPECT_TRUE(began.movedDown);
  EXPECT_FALSE(began.down);
  const Answers resting = Step({});
  EXPECT_FALSE(resting.movedDown);
  EXPECT_FALSE(resting.down) << "a finger resting still is not a drag";
  const Answers moved = Step({InputEvent::TouchMove(7, {130, 110})});
  EXPECT_TRUE(moved.down);
  EXPECT_EQ(moved.position, glm::vec2(130, 110));
  EXPECT_FALSE(Step({}).down) << "resting again";
  const Answers lifted = Step({InputEvent::TouchUp(7, {130, 110})});
  EXPECT_TRUE(lifted.movedUp);
  EXPECT_FALSE(lifted.down);
  EXPECT_FALSE(Step({}).movedUp);
}

TEST_F(InputHelperTest, WithOneFingerDownTheFingerIsThePointerWhateverTheMouseDoes) {
  // With simulation off the touch does not stand in for the mouse, so the two devices can hold
  // different positions.
  input.SetSimulateMouseWithTouches(false);
  Step({InputEvent::MouseMove({900, 500})});
  EXPECT_EQ(engine::InputHelper::GetMousePosition(), glm::vec2(900, 500));
  const Answers touched = Step({InputEvent::TouchDown(3, {200, 300}), InputEvent::MouseMove({950, 520})});
  EXPECT_EQ(touched.position, glm::vec2(200, 300));
  EXPECT_TRUE(touched.movedDown);
  // The mouse's button is held, but the finger rests: not down.
  const Answers pressed = Step({InputEvent::MouseDown({950, 520})});
  EXPECT_FALSE(pressed.movedDown);
  EXPECT_FALSE(pressed.down);
  EXPECT_EQ(pressed.position, glm::vec2(200, 300));
  // Without a finger the mouse answers again: its button is held.
  const Answers lifted = Step({InputEvent::TouchUp(3, {200, 300})});
  EXPECT_TRUE(lifted.movedUp) << "the finger's end, this frame";
  const Answers mouse = Step({});
  // This position and the held button were both sent while the finger hid them, so the mouse's
  // state must be kept up to date even when it is not the one answering.
  EXPECT_EQ(mouse.position, glm::vec2(950, 520));
  EXPECT_TRUE(mouse.down);
  EXPECT_TRUE(Step({InputEvent::MouseUp({950, 520})}).movedUp);
}

TEST_F(InputHelperTest, ThePointerIsOverTheUiOverAnElementOrWhileOneIsSelected) {
  engine::Image& panel = engine::UiBuilder::CreatePanel(Root(), "Panel", Box::At({0, 0}, {0, 0}, {200, 200}),
                                                        engine::Color::White());
  Step({InputEvent::MouseMove({100, 100})});
  EXPECT_TRUE(engine::InputHelper::IsMouseOverUIElement());
  EXPECT_TRUE(engine::InputHelper::IsPointerOverUIObject());
  Step({InputEvent::MouseMove({600, 400})});
  EXPECT_FALSE(engine::InputHelper::IsMouseOverUIElement());
  EXPECT_FALSE(engine::InputHelper::IsPointerOverUIObject());
  // The pointer stays at (600, 400), off the 200 by 200 panel, so only the selection can change
  // the first answer; the second ignores it.
  events.SetSelected(&panel.Owner());
  EXPECT_TRUE(engine::InputHelper::IsMouseOverUIElement())
      << "a selected element counts wherever the pointer is";
  EXPECT_FALSE(engine::InputHelper::IsPointerOverUIObject());
  // This overload tests the point it is given, not the mouse: x 50 is on the panel, x 250 is past
  // its right edge at 200.
  EXPECT_TRUE(engine::InputHelper::IsPointerOverUIObject(canvas, {50, 50}));
  EXPECT_FALSE(engine::InputHelper::IsPointerOverUIObject(canvas, {250, 50}));
}

}  // namespace
}  // namespace bocce
