#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// An element that can be dragged. When a press lands on it (or on a child without a drag handler
// of its own), OnInitializePotentialDrag runs at once; the drag itself begins when the pointer has
// moved the event system's drag threshold away from the press (or on the first move when the
// handler cleared useDragThreshold). A beginning drag takes the press away from a different
// pressed element, so a list that scrolls does not also click the button it was grabbed by.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& /*eventData*/) {}
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
  virtual void OnDrag(PointerEventData& eventData) = 0;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
