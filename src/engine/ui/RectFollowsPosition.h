#pragma once

#include "engine/core/Component.h"

namespace engine {

// Places a UI element where its object's local position says, in its parent's canvas units from
// the parent's centre: for UI that game code moves by object positions (the 2D aim's markers,
// which the court sweeps between the path ends by their positions). The element's anchors and
// pivot are put at the parent's centre; it follows once a frame, after the frame's routines.
class RectFollowsPosition : public Component {
 public:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace engine
