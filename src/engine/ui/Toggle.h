#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch: a click flips it (within a group: see ToggleGroup). Its graphic (the check
// mark) is shown exactly while it is on. OnValueChanged carries the new value and is raised only
// when the value really changes.
class Toggle : public Selectable, public PointerClickHandler {
 public:
  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Signal<bool>& OnValueChanged() { return onValueChanged_; }

  Graphic* CheckGraphic() const { return graphic_.Get(); }
  void SetCheckGraphic(Graphic* graphic);
  ToggleGroup* Group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
  Signal<bool> onValueChanged_;
};

}  // namespace engine
