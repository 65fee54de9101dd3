/*
 * Translates between the stored anchored position, size delta and pivot and other ways to state a
 * rectangle: corner offsets, or a size on one axis. The rectangle queries store nothing here and
 * ask UiPlacement for the layout on each call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"

namespace engine {

glm::vec2 RectTransform::OffsetMin() const {
  return AnchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(const glm::vec2& offset) {
  // The size shrinks by the change, and the pivot moves by its share so that the upper-right
  // corner stays. With size 100, pivot 0.5 and position 0, moving the minimum from -50 to -30
  // gives size 80 and position 10, and the maximum is still 50.
  const glm::vec2 change = offset - OffsetMin();
  sizeDelta_ -= change;
  SetAnchoredPosition(AnchoredPosition() + change * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(const glm::vec2& offset) {
  const glm::vec2 change = offset - OffsetMax();
  sizeDelta_ += change;
  SetAnchoredPosition(AnchoredPosition() + change * pivot_);
}

void RectTransform::Stretch() {
  anchorMin_ = glm::vec2(0.0f);
  anchorMax_ = glm::vec2(1.0f);
  sizeDelta_ = glm::vec2(0.0f);
  SetAnchoredPosition(glm::vec2(0.0f));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const SceneObject* parent = Owner().Parent();
  const Rect parentRect = parent ? UiPlacement::Of(*parent).local : Rect{};
  const float parentSize = axis == 0 ? parentRect.width : parentRect.height;
  // Takes off what the anchors already contribute: 300 wide in a 400 wide parent with anchors 0.25
  // and 0.75 needs a delta of 100.
  sizeDelta_[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
}

UiPlacement RectTransform::Placement() const {
  return UiPlacement::Of(Owner());
}

Rect RectTransform::LocalRect() const {
  return Placement().local;
}

glm::vec2 RectTransform::Size() const {
  const Rect r = LocalRect();
  return {r.width, r.height};
}

Rect RectTransform::ScreenRect() const {
  return Placement().ScreenRect();
}

glm::vec2 RectTransform::ScreenToLocalPoint(glm::vec2 screenPoint) const {
  return Placement().ToLocal(screenPoint);
}

const Canvas* RectTransform::RootCanvas() const {
  return Placement().canvas;
}

RectTransform& RectTransform::Ensure(SceneObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>())
    return *rt;
  return object.AddComponent<RectTransform>();
}

}  // namespace engine
