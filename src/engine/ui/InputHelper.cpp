/*
 * Answers pointer questions by looking up the current runtime's systems on every call, so no state
 * is kept between calls. The position and button queries ask the first touch before the mouse,
 * while the UI queries go to the event system or straight to a canvas raycast. A missing runtime
 * or system yields a zero position or false.
 */
#include "engine/ui/InputHelper.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiWalker.h"

namespace engine {
namespace {

// Only index 0 is looked at, so further fingers never affect the answers.
const Touch* FirstTouch(const Input& input) {
  return input.TouchCount() > 0 ? &input.GetTouch(0) : nullptr;
}

EventSystem* CurrentEventSystem() {
  Runtime* world = Runtime::Current();
  return world ? world->GetSystem<EventSystem>() : nullptr;
}

}  // namespace

Input* InputHelper::CurrentInput() {
  Runtime* world = Runtime::Current();
  return world ? world->GetSystem<Input>() : nullptr;
}

glm::vec2 InputHelper::GetMousePosition() {
  const Input* input = CurrentInput();
  if (!input)
    return glm::vec2(0.0f);
  if (const Touch* touch = FirstTouch(*input))
    return touch->position;
  return input->MousePosition();
}

bool InputHelper::IsMouseMovedDown() {
  const Input* input = CurrentInput();
  if (!input)
    return false;
  // While a finger is down the mouse button is not consulted, so a touch past its Began phase
  // gives false even if the button goes down.
  if (const Touch* touch = FirstTouch(*input))
    return touch->phase == TouchPhase::Began;
  return input->GetMouseButtonDown(MouseButton::Left);
}

bool InputHelper::IsMouseMovedUp() {
  const Input* input = CurrentInput();
  if (!input)
    return false;
  if (const Touch* touch = FirstTouch(*input))
    return touch->phase == TouchPhase::Ended;
  return input->GetMouseButtonUp(MouseButton::Left);
}

bool InputHelper::IsMouseDown() {
  const Input* input = CurrentInput();
  if (!input)
    return false;
  // A touch that has just begun is not yet down here; IsMouseMovedDown reports that frame.
  if (const Touch* touch = FirstTouch(*input))
    return touch->phase == TouchPhase::Moved;
  return input->GetMouseButton(MouseButton::Left);
}

bool InputHelper::IsMouseOverUIElement() {
  const EventSystem* events = CurrentEventSystem();
  if (!events)
    return false;
  // A selected element, such as a text field being edited, gives true wherever the pointer is.
  if (events->CurrentSelected())
    return true;
  // Without an id the event system answers for the first touch when there is one, else the mouse.
  return events->IsPointerOverUI();
}

bool InputHelper::IsPointerOverUIObject() {
  const EventSystem* events = CurrentEventSystem();
  const Input* input = CurrentInput();
  if (!events || !input)
    return false;
  // The selection plays no part here, unlike in IsMouseOverUIElement.
  return !events->RaycastAll(input->MousePosition()).empty();
}

bool InputHelper::IsPointerOverUIObject(const Canvas& canvas, glm::vec2 screenPosition) {
  // Needs neither a runtime nor an event system, as the canvas is walked directly.
  return !UiWalker::Raycast(canvas, screenPosition).empty();
}

}  // namespace engine
