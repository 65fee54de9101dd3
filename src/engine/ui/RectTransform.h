#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/ui/UiPlacement.h"

namespace engine {

class Canvas;
class SceneObject;

// The placement of a UI element inside its parent's rectangle: anchors (normalised corners in
// the parent), a pivot, and the anchored position of the pivot relative to the anchors.
//
// Layout, in the parent's units:
//   size          = parent size * (anchorMax - anchorMin) + sizeDelta   (never below zero)
//   pivot point   = parent min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   rectangle     = the size placed so that its pivot sits on the pivot point
// Equal anchors pin the element to one point of its parent (a corner stays in its corner); apart
// they stretch it with the parent. The object's local scale (x, y) scales the element and its
// children about the pivot (the drop-down's opening animation uses it); its position and
// rotation are not used, and z of the anchored position is carried for tweens only.
class RectTransform : public Component {
 public:
  glm::vec3 AnchoredPosition3D() const { return anchoredPosition_; }
  void SetAnchoredPosition3D(const glm::vec3& p) { anchoredPosition_ = p; }
  glm::vec2 AnchoredPosition() const { return {anchoredPosition_.x, anchoredPosition_.y}; }
  void SetAnchoredPosition(const glm::vec2& p) { anchoredPosition_ = {p.x, p.y, anchoredPosition_.z}; }

  glm::vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const glm::vec2& a) { anchorMin_ = a; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const glm::vec2& a) { anchorMax_ = a; }
  void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  glm::vec2 Pivot() const { return pivot_; }
  void SetPivot(const glm::vec2& p) { pivot_ = p; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const glm::vec2& s) { sizeDelta_ = s; }

  // The corners relative to the anchors: lower-left and upper-right. Setting one moves that
  // corner only.
  glm::vec2 OffsetMin() const;
  glm::vec2 OffsetMax() const;
  void SetOffsetMin(const glm::vec2& offset);
  void SetOffsetMax(const glm::vec2& offset);
  // Fills the parent, inset by nothing.
  void Stretch();
  // Sets the size on one axis (0 = x, 1 = y) as it comes out with the current anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The computed layout, from the current values of this element and everything above it.
  UiPlacement Placement() const;
  // The rectangle in its own (canvas) units, relative to the pivot: x = -pivot.x * width.
  Rect LocalRect() const;
  glm::vec2 Size() const;
  // The rectangle in screen pixels, origin bottom-left.
  Rect ScreenRect() const;
  bool ContainsScreenPoint(glm::vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
  // A screen point in this element's units (relative to its pivot).
  glm::vec2 ScreenToLocalPoint(glm::vec2 screenPoint) const;
  // The root canvas this element is drawn on; null outside any canvas.
  const Canvas* RootCanvas() const;

  // The object's RectTransform, added when it has none.
  static RectTransform& Ensure(SceneObject& object);

 private:
  glm::vec3 anchoredPosition_{0.0f};
  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
