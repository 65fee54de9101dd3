#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/ScrollHandler.h"

namespace engine {

class RectTransform;

// A scrolling list: the content rectangle moves inside the viewport when dragged (past the event
// system's drag threshold, so taps still reach the buttons in it) or when the mouse wheel turns
// over it. Clamped movement keeps the viewport covered: content larger than the viewport cannot
// be pulled past its edges, and content smaller than it stays at the top-left. The clamp is also
// applied once a frame, so content that shrinks snaps back.
//
// NormalizedPosition: x 0 = scrolled fully left, 1 = fully right; y 0 = bottom, 1 = top.
class ScrollRect : public Component, public DragHandler, public ScrollHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  // The visible area; the scroll rect's own rectangle when none is set.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType GetMovementType() const { return movementType_; }
  void SetMovementType(MovementType type) { movementType_ = type; }
  // Canvas units moved per notch of the wheel.
  float ScrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float units) { scrollSensitivity_ = units; }

  glm::vec2 NormalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  bool IsDragging() const { return dragging_; }
  // Raised with the normalised position whenever the content moves.
  Signal<glm::vec2>& OnValueChanged() { return onValueChanged_; }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void LateUpdate() override;

 private:
  // Moves the content by screen pixels on the enabled axes, then clamps it.
  void MoveContent(glm::vec2 screenDelta);
  void SetContentAnchoredPosition(glm::vec2 position);
  // Screen pixels the content must move to be inside the clamp; zero when it is.
  glm::vec2 ClampOffset() const;
  // Screen pixels per unit of the content's anchored position.
  glm::vec2 ContentUnitScale() const;

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = false;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Clamped;
  float scrollSensitivity_ = 20.0f;
  bool dragging_ = false;
  glm::vec2 dragStartPointer_{0.0f};
  glm::vec2 dragStartContent_{0.0f};
  Signal<glm::vec2> onValueChanged_;
};

}  // namespace engine
