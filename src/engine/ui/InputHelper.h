#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class Input;

// The game's one place where touch and mouse are read: one pointer made of the first touch
// when at least one finger is down, otherwise of the mouse and its primary button. Everything
// answers for the current frame of the current runtime; without an input system there is no
// pointer (position zero, never down), and without a UI event system nothing is over the UI.
class InputHelper {
 public:
  InputHelper() = delete;

  // Screen pixels, origin bottom-left.
  static glm::vec2 GetMousePosition();
  // The first touch began this frame / the primary button went down this frame.
  static bool IsMouseMovedDown();
  // The first touch ended this frame / the primary button went up this frame.
  static bool IsMouseMovedUp();
  // The first touch moved this frame (a finger resting still, or a cancelled one, is not down)
  // / the primary button is held.
  static bool IsMouseDown();
  // The UI event system has the pointer over a UI element, or has a selected element.
  static bool IsMouseOverUIElement();
  // A UI raycast of every canvas at the input's mouse position hits something.
  static bool IsPointerOverUIObject();
  // A raycast of one canvas at a screen position hits something.
  static bool IsPointerOverUIObject(const Canvas& canvas, glm::vec2 screenPosition);

 private:
  static Input* CurrentInput();
};

}  // namespace engine
