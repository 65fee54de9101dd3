#pragma once

#include "engine/core/Rect.h"
#include "engine/ui/UiPlacement.h"

namespace engine {

// What a graphic needs to know to add itself to the draw list.
struct UiDrawContext {
  UiPlacement placement;
  float alpha = 1.0f;    // the canvas groups' alpha above the graphic
  bool hasClip = false;  // a RectMask above clips it to `clip` (screen pixels)
  Rect clip;
};

}  // namespace engine
