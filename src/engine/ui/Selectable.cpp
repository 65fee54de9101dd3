/*
 * Reduces pointer, selection and interactability changes to one tint on the target graphic. The
 * event handlers only record a flag and call UpdateVisualState, which works the state out afresh
 * from the flags and the canvas groups, so no stored state can go stale. Select merely asks the
 * event system; the selection flag itself changes in OnSelect, OnDeselect and OnDisable.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  UpdateVisualState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(Owner());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  // The old graphic is whitened first because nothing here tints it once the reference has moved
  // on.
  if (Graphic* old = targetGraphic_.Get(); old && old != graphic)
    old->SetTint(Color::White());
  targetGraphic_ = graphic;
  UpdateVisualState();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  UpdateVisualState();
}

// The order of the checks is the priority. A control both selected and hovered reports Selected,
// not Highlighted. Pressed needs the pointer down and inside, so sliding off a held control drops
// the pressed look and sliding back restores it.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
  if (!IsInteractable())
    return SelectionState::Disabled;
  if (pointerInside_ && pointerDown_)
    return SelectionState::Pressed;
  if (hasSelection_)
    return SelectionState::Selected;
  if (pointerInside_)
    return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (EventSystem* events = Events())
    events->SetSelected(&Owner());
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != MouseButton::Left)
    return;
  if (IsInteractable() && selectOnPress_)
    Select();
  pointerDown_ = true;
  UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != MouseButton::Left)
    return;
  // Cleared without asking IsInteractable, so a control disabled during a press does not stay
  // down.
  pointerDown_ = false;
  UpdateVisualState();
}

void Selectable::OnSelect() {
  hasSelection_ = true;
  UpdateVisualState();
}

void Selectable::OnDeselect() {
  hasSelection_ = false;
  UpdateVisualState();
}

void Selectable::Awake() {
  RectTransform::Ensure(Owner());
  // A graphic assigned before Awake is kept.
  if (!targetGraphic_)
    targetGraphic_ = Owner().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UpdateVisualState();
}

void Selectable::OnDisable() {
  // Without this reset, a control disabled while held or hovered would come back still pressed or
  // highlighted.
  pointerInside_ = false;
  pointerDown_ = false;
  hasSelection_ = false;
  UpdateVisualState();
}

// Canvas groups above can change interactability without telling anyone; looking once a frame
// keeps the tint right.
void Selectable::LateUpdate() {
  UpdateVisualState();
}

EventSystem* Selectable::Events() const {
  return World().GetSystem<EventSystem>();
}

void Selectable::UpdateVisualState() {
  Graphic* graphic = targetGraphic_.Get();
  if (!graphic)
    return;
  switch (CurrentSelectionState()) {
    case SelectionState::Normal:
      graphic->SetTint(colors_.normal);
      break;
    case SelectionState::Highlighted:
      graphic->SetTint(colors_.highlighted);
      break;
    case SelectionState::Pressed:
      graphic->SetTint(colors_.pressed);
      break;
    case SelectionState::Selected:
      graphic->SetTint(colors_.selected);
      break;
    case SelectionState::Disabled:
      graphic->SetTint(colors_.disabled);
      break;
  }
}

}  // namespace engine
