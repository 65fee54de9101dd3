#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// A pointer went down over the element (or a child without a press handler of its own: the
// nearest ancestor with one takes the press), and later that pointer went up, wherever it was then.
class PointerPressHandler {
 public:
  virtual ~PointerPressHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace engine
