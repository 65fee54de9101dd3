#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// The pointer came over an element or one of its children, or left them. Every object from the
// element under the pointer up to the root is told, so a button hears of its label being entered.
class PointerHoverHandler {
 public:
  virtual ~PointerHoverHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace engine
