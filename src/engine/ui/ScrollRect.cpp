/*
 * Scrolls a content element by changing its anchored position. Drags, the wheel and
 * SetNormalizedPosition all become a delta in screen pixels for MoveContent, which applies it,
 * corrects it with ClampOffset and emits the new normalized position. Edges are compared in screen
 * pixels but the anchored position is in the parent's units, so ContentUnitScale converts between
 * the two. LateUpdate clamps again when no drag is on, which catches content or viewports that
 * changed in other ways.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPlacement.h"

namespace engine {

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get())
    return v;
  return Owner().GetComponent<RectTransform>();
}

glm::vec2 ScrollRect::ContentUnitScale() const {
  const RectTransform* content = content_.Get();
  if (!content)
    return glm::vec2(0.0f);
  // The parent's scale counts, not the content's own, because the anchored position is measured in
  // the parent's units.
  const SceneObject* parent = content->Owner().Parent();
  return parent ? UiPlacement::Of(*parent).scale : glm::vec2(1.0f);
}

glm::vec2 ScrollRect::ClampOffset() const {
  const RectTransform* content = content_.Get();
  const RectTransform* viewport = Viewport();
  if (!content || !viewport || movementType_ == MovementType::Unrestricted)
    return glm::vec2(0.0f);
  const Rect c = content->ScreenRect();
  const Rect v = viewport->ScreenRect();
  glm::vec2 offset(0.0f);
  const float cMin[2] = {c.x, c.y}, cSize[2] = {c.width, c.height};
  const float vMin[2] = {v.x, v.y}, vSize[2] = {v.width, v.height};
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal_) || (axis == 1 && !vertical_))
      continue;
    const float cMax = cMin[axis] + cSize[axis];
    const float vMax = vMin[axis] + vSize[axis];
    // Content that fits is tested first, since it has a fixed resting place. In a viewport from 0
    // to 100, content from 20 to 70 moves by -20 horizontally, or by +30 vertically.
    if (cSize[axis] <= vSize[axis]) {
      // Smaller than the viewport: left edges meet, or top edges.
      offset[axis] = axis == 0 ? vMin[axis] - cMin[axis] : vMax - cMax;
    } else if (cMin[axis] > vMin[axis]) {
      // Longer content may not leave a gap at either end: in a viewport from 0 to 100, content
      // from 10 to 310 moves by -10, and content from -250 to 50 by +50.
      offset[axis] = vMin[axis] - cMin[axis];
    } else if (cMax < vMax) {
      offset[axis] = vMax - cMax;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
  RectTransform* content = content_.Get();
  // An unchanged position emits nothing. The new one is set as given, without clamping; that is
  // left to LateUpdate.
  if (!content || content->AnchoredPosition() == position)
    return;
  content->SetAnchoredPosition(position);
  onValueChanged_.Emit(NormalizedPosition());
}

void ScrollRect::MoveContent(glm::vec2 screenDelta) {
  RectTransform* content = content_.Get();
  if (!content)
    return;
  const glm::vec2 unit = ContentUnitScale();
  glm::vec2 position = content->AnchoredPosition();
  if (horizontal_ && unit.x != 0.0f)
    position.x += screenDelta.x / unit.x;
  if (vertical_ && unit.y != 0.0f)
    position.y += screenDelta.y / unit.y;
  // Applied before clamping because ClampOffset reads the content's actual screen rectangle. At
  // scale 2, a delta of 30 pixels moves it 15 units, and a correction of -10 pixels then takes
  // back 5.
  content->SetAnchoredPosition(position);
  const glm::vec2 offset = ClampOffset();
  if (horizontal_ && unit.x != 0.0f)
    position.x += offset.x / unit.x;
  if (vertical_ && unit.y != 0.0f)
    position.y += offset.y / unit.y;
  content->SetAnchoredPosition(position);
  onValueChanged_.Emit(NormalizedPosition());
}

glm::vec2 ScrollRect::NormalizedPosition() const {
  const RectTransform* content = content_.Get();
  const RectTransform* viewport = Viewport();
  if (!content || !viewport)
    return glm::vec2(0.0f);
  const Rect c = content->ScreenRect();
  const Rect v = viewport->ScreenRect();
  // An axis on which the content fits reports its resting place, left or top. Otherwise 0 is the
  // left or bottom end: content 300 wide, 50 pixels past the left edge of a 100 wide viewport,
  // gives 50 / 200 = 0.25.
  glm::vec2 n(0.0f, 1.0f);
  if (c.width > v.width)
    n.x = std::clamp((v.x - c.x) / (c.width - v.width), 0.0f, 1.0f);
  if (c.height > v.height)
    n.y = std::clamp((v.y - c.y) / (c.height - v.height), 0.0f, 1.0f);
  return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  const RectTransform* content = content_.Get();
  const RectTransform* viewport = Viewport();
  if (!content || !viewport)
    return;
  const Rect c = content->ScreenRect();
  const Rect v = viewport->ScreenRect();
  glm::vec2 delta(0.0f);
  // The inverse of NormalizedPosition: the wanted left edge less the present one. An axis on which
  // the content fits gets no delta.
  if (c.width > v.width)
    delta.x = (v.x - std::clamp(position.x, 0.0f, 1.0f) * (c.width - v.width)) - c.x;
  if (c.height > v.height)
    delta.y = (v.y - std::clamp(position.y, 0.0f, 1.0f) * (c.height - v.height)) - c.y;
  MoveContent(delta);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != MouseButton::Left || !content_)
    return;
  dragging_ = true;
  // From where the press began, not where the drag threshold was crossed: the content stays
  // under the finger.
  dragStartPointer_ = eventData.pressPosition;
  dragStartContent_ = content_->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !content_)
    return;
  // From the start of the drag rather than frame by frame, so a clamp at an edge does not eat
  // the movement back.
  content_->SetAnchoredPosition(dragStartContent_);
  MoveContent(eventData.position - dragStartPointer_);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  glm::vec2 wheel = eventData.scrollDelta;
  // A plain wheel scrolls whichever single axis the list has.
  if (vertical_ && !horizontal_ && wheel.y == 0.0f)
    wheel.y = wheel.x;
  if (horizontal_ && !vertical_ && wheel.x == 0.0f)
    wheel.x = wheel.y;
  // The sensitivity is in canvas units, so a value of 20 at canvas scale 1.5 moves 30 pixels per
  // wheel unit.
  const float pixels = scrollSensitivity_ * UiPlacement::Of(Owner()).canvasScale;
  // Turning the wheel up (or right) shows what is above (or to the right): the content goes the
  // other way.
  MoveContent(glm::vec2(-wheel.x * pixels, -wheel.y * pixels));
}

void ScrollRect::LateUpdate() {
  if (dragging_)
    return;
  const glm::vec2 offset = ClampOffset();
  // A zero move still runs the clamp in MoveContent. Without this test the change signal would be
  // emitted every frame.
  if (offset != glm::vec2(0.0f))
    MoveContent(glm::vec2(0.0f));
}

}  // namespace engine
