#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// A press and its release on the same element, with no drag in between. "The same element" is
// the nearest object with a click handler, seen from what is under the pointer at the press and
// at the release.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine
