/*
 * Keeps a toggle's on/off state in step with its check graphic and its group. Clicks and both
 * setters end in Set, which stores the value and then tells the group, the graphic and the
 * listeners, in that order. The group answers by calling SetIsOn(false) on the other toggles, so
 * their listeners hear of the change before this one's do.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
  graphic_ = graphic;
  UpdateGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get())
    old->Unregister(*this);
  group_ = group;
  if (group) {
    group->Register(*this);
    if (isOn_)
      group->NotifyToggleOn(*this);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_)
    return;
  ToggleGroup* group = group_.Get();
  // In a group that must keep one toggle on, the one that is on cannot be switched off directly.
  if (!on && group && !group->AllowSwitchOff() && group->ActiveToggles().size() <= 1)
    return;
  // Stored before the group is told: the toggle being replaced then finds two active ones, not
  // one, and is allowed to go off.
  isOn_ = on;
  if (on && group)
    group->NotifyToggleOn(*this);
  UpdateGraphic();
  if (notify)
    onValueChanged_.Emit(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != MouseButton::Left || !IsActiveAndEnabled() || !IsInteractable())
    return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* group = group_.Get())
    group->Register(*this);
  UpdateGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* group = group_.Get())
    group->Unregister(*this);
}

void Toggle::UpdateGraphic() {
  if (Graphic* graphic = graphic_.Get())
    graphic->SetEnabled(isOn_);
}

}  // namespace engine
