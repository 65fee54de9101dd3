#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// The mouse wheel turned while the mouse was over the element (or a child without its own).
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace engine
