#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputEvent.h"

namespace engine {

// One pointer (the mouse, or one finger) as the event system tracks it, handed to the UI
// handlers. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
  static constexpr int kMousePointerId = -1;

  int pointerId = kMousePointerId;  // -1 for the mouse, else the touch's finger id
  MouseButton button = MouseButton::Left;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};          // movement since the last frame
  glm::vec2 pressPosition{0.0f};  // where the current press began
  glm::vec2 scrollDelta{0.0f};

  Ref<SceneObject> pointerEnter;          // the topmost UI element under the pointer
  std::vector<Ref<SceneObject>> hovered;  // it and its ancestors that were told the pointer entered
  Ref<SceneObject> pointerPress;          // the element that took the press (it gets the up and the click)
  Ref<SceneObject> rawPointerPress;       // what was under the pointer when it went down
  Ref<SceneObject> pointerDrag;           // the element that would be dragged by this press

  bool pressed = false;
  bool eligibleForClick = false;  // a press that has not turned into a drag
  bool dragging = false;
  // A drag handler that reacts from the first pixel (a slider) clears this when the press begins.
  bool useDragThreshold = true;
};

}  // namespace engine
