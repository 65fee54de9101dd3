#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

// Toggles of which at most one is on (the toss or lob choice). Turning one on turns the others
// off. Without AllowSwitchOff, clicking the toggle that is on leaves it on.
class ToggleGroup : public Component {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;  // the ones that are on
  void SetAllTogglesOff();

  // Called by Toggle.
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void NotifyToggleOn(Toggle& toggle);

 private:
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

}  // namespace engine
