/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and the handle. A press
 * or drag runs through UpdateFromPointer and SetNormalizedValue into Set, where the value setters
 * also end. Set clamps, stores, moves the anchors and only then emits, so listeners see visuals
 * that already match the value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetMinValue(float value) {
  minValue_ = value;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  // Fits the current value to the new bound: with a range from 0, lowering the maximum to 5 turns
  // a value of 8 into 5, and listeners are told.
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

void Slider::SetValue(float value) {
  Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

float Slider::NormalizedValue() const {
  // Equal bounds would divide by zero below.
  if (maxValue_ == minValue_)
    return 0.0f;
  // Also works with the minimum above the maximum: from 10 to 0, a value of 7 gives -3 / -10 =
  // 0.3.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  Set(minValue_ + (maxValue_ - minValue_) * std::clamp(normalized, 0.0f, 1.0f), true);
}

void Slider::SetFillRect(RectTransform* rect) {
  fillRect_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

float Slider::ClampValue(float value) const {
  // NaN or infinity keeps the current value, so neither reaches the anchors.
  if (!std::isfinite(value))
    return value_;
  // std::clamp needs its bounds in order, and the setters accept a minimum above the maximum.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  float v = std::clamp(value, lo, hi);
  if (wholeNumbers_)
    v = std::round(v);
  return v;
}

void Slider::Set(float value, bool notify) {
  const float v = ClampValue(value);
  // The same value can still need new anchors: when the range 0 to 1 becomes 0 to 2, a value of 1
  // moves from the end to the middle.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify)
    onValueChanged_.Emit(value_);
}

void Slider::UpdateVisuals() {
  const int axis = Axis();
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    glm::vec2 min(0.0f), max(1.0f);
    // At n = 0.25 the fill spans 0 to 0.25 of the axis, or 0.75 to 1 when reversed. The other axis
    // stays fully stretched.
    if (Reversed()) {
      min[axis] = 1.0f - n;
    } else {
      max[axis] = n;
    }
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect_.Get()) {
    glm::vec2 min(0.0f), max(1.0f);
    min[axis] = max[axis] = Reversed() ? 1.0f - n : n;
    handle->SetAnchors(min, max);
  }
}

void Slider::UpdateFromPointer(const PointerEventData& eventData) {
  const RectTransform* area = nullptr;
  if (const RectTransform* handle = handleRect_.Get()) {
    if (const SceneObject* parent = handle->Owner().Parent())
      area = parent->GetComponent<RectTransform>();
  }
  if (!area) {
    if (const RectTransform* fill = fillRect_.Get()) {
      if (const SceneObject* parent = fill->Owner().Parent())
        area = parent->GetComponent<RectTransform>();
    }
  }
  if (!area)
    area = Owner().GetComponent<RectTransform>();
  if (!area)
    return;
  const Rect r = area->ScreenRect();
  const int axis = Axis();
  const float start = axis == 0 ? r.x : r.y;
  const float length = axis == 0 ? r.width : r.height;
  // An area without length gives no position to measure, so the value stays as it is.
  if (length <= 0.0f)
    return;
  // With start 100 and length 200, a pointer at 150 gives 0.25, or 0.75 when reversed.
  float n = std::clamp((eventData.position[axis] - start) / length, 0.0f, 1.0f);
  if (Reversed())
    n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  // The base method's early return does not stop this one, so the button and interactability are
  // tested again.
  if (eventData.button != MouseButton::Left || !IsInteractable())
    return;
  UpdateFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& eventData) {
  if (eventData.button != MouseButton::Left || !IsInteractable())
    return;
  UpdateFromPointer(eventData);
}

void Slider::OnEndDrag(PointerEventData&) {}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

}  // namespace engine
