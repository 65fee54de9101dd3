#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace bocce {

// The store's points and coins stay in the top-right corner, beside the row of buttons at the
// top, while the canvas is wide enough for both; on a narrower one (a large UI scale) they move
// down under the row instead of lying under its last button. Looked at every frame.
class PanelPointsPlacement : public engine::Component {
 public:
  static constexpr float kMargin = 16.0f;
  static constexpr float kGap = 8.0f;

  // Set by the builder: the panel (anchored at the top-right corner) and the row's last button.
  engine::Ref<engine::RectTransform> panel;
  engine::Ref<engine::RectTransform> rowEnd;

  void LateUpdate() override;
};

}  // namespace bocce
