#pragma once

#include "engine/core/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class SceneObject;

// A raycast target under a screen point. Valid until objects are next destroyed or changed.
struct UiRaycastHit {
  SceneObject* object = nullptr;  // the graphic's object
  Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;  // its root canvas
  Rect screenRect;                 // the graphic's rectangle in screen pixels
};

}  // namespace engine
