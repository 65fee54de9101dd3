/*
 * Left clicks and calls from code pass the same check before the signal fires.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable())
    return;
  onClick_.Emit();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != MouseButton::Left)
    return;
  Click();
}

}  // namespace engine
