#include "engine/ui/InputHelper.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiWalker.h"

namespace bocce {
namespace {

const engine::Touch* FirstTouch(const engine::Input& input) {
  return input.TouchCount() > 0 ? &input.GetTouch(0) : nullptr;
}

engine::EventSystem* CurrentEventSystem() {
  engine::Runtime* world = engine::Runtime::Current();
  return world ? world->GetSystem<engine::EventSystem>() : nullptr;
}

}  // namespace

engine::Input* InputHelper::CurrentInput() {
  engine::Runtime* world = engine::Runtime::Current();
  return world ? world->GetSystem<engine::Input>() : nullptr;
}

glm::vec2 InputHelper::GetMousePosition() {
  const engine::Input* input = CurrentInput();
  if (!input) return glm::vec2(0.0f);
  if (const engine::Touch* touch = FirstTouch(*input)) return touch->position;
  return input->MousePosition();
}

bool InputHelper::IsMouseMovedDown() {
  const engine::Input* input = CurrentInput();
  if (!input) return false;
  if (const engine::Touch* touch = FirstTouch(*input)) return touch->phase == engine::TouchPhase::Began;
  return input->GetMouseButtonDown(engine::MouseButton::Left);
}

bool InputHelper::IsMouseMovedUp() {
  const engine::Input* input = CurrentInput();
  if (!input) return false;
  if (const engine::Touch* touch = FirstTouch(*input)) return touch->phase == engine::TouchPhase::Ended;
  return input->GetMouseButtonUp(engine::MouseButton::Left);
}

bool InputHelper::IsMouseDown() {
  const engine::Input* input = CurrentInput();
  if (!input) return false;
  if (const engine::Touch* touch = FirstTouch(*input)) return touch->phase == engine::TouchPhase::Moved;
  return input->GetMouseButton(engine::MouseButton::Left);
}

bool InputHelper::IsMouseOverUIElement() {
  const engine::EventSystem* events = CurrentEventSystem();
  if (!events) return false;
  if (events->CurrentSelected()) return true;
  // Without an id the event system answers for the first touch when there is one, else the mouse.
  return events->IsPointerOverUI();
}

bool InputHelper::IsPointerOverUIObject() {
  const engine::EventSystem* events = CurrentEventSystem();
  const engine::Input* input = CurrentInput();
  if (!events || !input) return false;
  return !events->RaycastAll(input->MousePosition()).empty();
}

bool InputHelper::IsPointerOverUIObject(const engine::Canvas& canvas, glm::vec2 screenPosition) {
  return !engine::UiWalker::Raycast(canvas, screenPosition).empty();
}

}  // namespace bocce
