#include "engine/ui/UiPlacement.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

glm::vec2 UiPlacement::ToLocal(glm::vec2 screenPoint) const {
  glm::vec2 out(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    if (scale[axis] != 0.0f)
      out[axis] = (screenPoint[axis] - origin[axis]) / scale[axis];
  }
  return out;
}

Rect UiPlacement::ToScreen(const Rect& localRect) const {
  const glm::vec2 a = ToScreen(glm::vec2(localRect.x, localRect.y));
  const glm::vec2 b = ToScreen(glm::vec2(localRect.x + localRect.width, localRect.y + localRect.height));
  // A negative local scale mirrors the element; the rectangle is the same area either way.
  const glm::vec2 lo = glm::min(a, b);
  const glm::vec2 hi = glm::max(a, b);
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiPlacement UiPlacement::Of(const SceneObject& object) {
  if (const Canvas* canvas = Canvas::RootCanvasOn(object))
    return canvas->RootPlacement();
  if (const SceneObject* parent = object.Parent())
    return Child(object, Of(*parent));
  // Outside any canvas: the parent "rectangle" is an empty one at the screen's origin.
  UiPlacement screen;
  return Child(object, screen);
}

UiPlacement UiPlacement::Child(const SceneObject& child, const UiPlacement& parent) {
  glm::vec2 anchorMin(0.0f), anchorMax(1.0f), pivot(0.5f), sizeDelta(0.0f), anchored(0.0f);
  if (const auto* rt = child.GetComponent<RectTransform>()) {
    anchorMin = rt->AnchorMin();
    anchorMax = rt->AnchorMax();
    pivot = rt->Pivot();
    sizeDelta = rt->SizeDelta();
    anchored = rt->AnchoredPosition();
  }
  const glm::vec2 parentMin(parent.local.x, parent.local.y);
  const glm::vec2 parentSize(parent.local.width, parent.local.height);
  // Anchors that cross (min above max) or a size delta below zero give no area, not a mirror.
  const glm::vec2 size = glm::max(parentSize * (anchorMax - anchorMin) + sizeDelta, glm::vec2(0.0f));
  const glm::vec2 anchorPoint = parentMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
  const glm::vec2 localScale(child.LocalScale().x, child.LocalScale().y);

  UiPlacement out;
  out.local = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  out.origin = parent.ToScreen(anchorPoint + anchored);
  out.scale = parent.scale * localScale;
  out.canvasScale = parent.canvasScale;
  out.canvas = parent.canvas;
  return out;
}

}  // namespace engine
