/*
 * Holds the list of toggles that exclude one another and switches the others off when one goes on.
 * References that have gone empty are skipped when read and dropped at the next Register or
 * Unregister.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Register(Toggle& toggle) {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (std::none_of(toggles_.begin(), toggles_.end(),
                   [&](const Ref<Toggle>& t) { return t.Get() == &toggle; })) {
    toggles_.emplace_back(&toggle);
  }
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
  // Loops over a copy, because a listener run by SetIsOn may register or unregister toggles and
  // change the list.
  const auto toggles = toggles_;
  for (const auto& t : toggles) {
    if (Toggle* other = t.Get(); other && other != &toggle)
      other->SetIsOn(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& t : toggles_) {
    if (t && t->IsOn())
      out.push_back(t.Get());
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  // Lifted for the loop, since Toggle::Set would otherwise refuse to switch off the last one.
  const bool allow = allowSwitchOff_;
  allowSwitchOff_ = true;
  const auto toggles = toggles_;
  for (const auto& t : toggles) {
    if (t)
      t->SetIsOn(false);
  }
  allowSwitchOff_ = allow;
}

}  // namespace engine
