#pragma once

#include "engine/core/Signal.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Raises OnClick when clicked: pressed and released on the button, with the pointer still over
// it (or over a child of it) at the release. A press that ends beside the button, or that turns
// into a drag of a list the button sits in, is not a click. Not interactable: no click.
class Button : public Selectable, public PointerClickHandler {
 public:
  Signal<>& OnClick() { return onClick_; }

  // Clicks it from code, as a tap would; nothing happens when it is inactive or not interactable.
  void Click();

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  Signal<> onClick_;
};

}  // namespace engine
