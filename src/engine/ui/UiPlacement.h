#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Rect.h"

namespace engine {

class Canvas;
class SceneObject;

// Where a UI element lies on the screen: its rectangle in its own units (canvas units, relative
// to its pivot) and the mapping from those units to screen pixels. The mapping is a scale per
// axis and a translation, so screen rectangles stay axis-aligned; rotations of UI objects are
// not applied.
struct UiPlacement {
  Rect local;                      // the element's rectangle; its pivot is the local origin
  glm::vec2 origin{0.0f};          // screen pixels of the pivot
  glm::vec2 scale{1.0f};           // screen pixels per local unit: canvas scale times the local scales
  float canvasScale = 1.0f;        // the root canvas's scale factor alone
  const Canvas* canvas = nullptr;  // the root canvas above; null for an element outside any canvas

  glm::vec2 ToScreen(glm::vec2 localPoint) const { return origin + scale * localPoint; }
  // Local units of a screen point; the origin when the element is scaled to nothing.
  glm::vec2 ToLocal(glm::vec2 screenPoint) const;
  Rect ToScreen(const Rect& localRect) const;
  Rect ScreenRect() const { return ToScreen(local); }

  // The placement of any object: a root canvas covers the screen; a RectTransform is placed in
  // its parent's rectangle; an object without one fills its parent's rectangle. Computed from
  // the current values every time, so it is never stale.
  static UiPlacement Of(const SceneObject& object);
  // The placement of `child` inside its parent, whose placement is given.
  static UiPlacement Child(const SceneObject& child, const UiPlacement& parent);
};

}  // namespace engine
