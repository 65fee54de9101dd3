#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between MinValue and MaxValue, set by pressing or dragging along the slider, or from
// code. The fill rectangle's anchors follow the value (it grows from the start edge) and the
// handle's anchors sit at the value. Values are clamped to the range, and rounded with
// WholeNumbers; OnValueChanged is raised only when the value really changes.
//
// The pointer is measured against the handle's parent (the handle's slide area) when there is a
// handle, else the fill's parent, else the slider itself. A press moves the value to the
// pointer at once; dragging follows it from the first pixel.
class Slider : public Selectable, public DragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float MinValue() const { return minValue_; }
  void SetMinValue(float value);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction direction);

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at MinValue, 1 at MaxValue.
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);
  Signal<float>& OnValueChanged() { return onValueChanged_; }

  RectTransform* FillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* rect);
  RectTransform* HandleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* rect);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnEnable() override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEventData& eventData);
  bool Reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }
  int Axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  }

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Signal<float> onValueChanged_;
};

}  // namespace engine
