#include "scenes/store/PanelPointsPlacement.h"

#include "engine/ui/Canvas.h"

namespace bocce {

void PanelPointsPlacement::LateUpdate() {
  engine::RectTransform* points = panel.Get();
  engine::RectTransform* end = rowEnd.Get();
  const engine::Canvas* canvas = points ? points->RootCanvas() : nullptr;
  if (!end || !canvas)
    return;
  // Screen pixels: where the row ends, and where the panel would begin in the corner.
  const float scale = canvas->ComputedScaleFactor();
  const engine::Rect row = end->ScreenRect();
  const float cornerLeft = canvas->ScreenSize().x - (kMargin + points->SizeDelta().x) * scale;
  const bool besideTheRow = row.x + row.width + kGap * scale <= cornerLeft;
  const float top = besideTheRow ? -kMargin : -(kMargin + row.height / scale + kGap);
  points->SetAnchoredPosition({-kMargin, top});
}

}  // namespace bocce
