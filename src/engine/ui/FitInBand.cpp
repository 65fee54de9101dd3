/*
 * Each late update measures the panel and its parent, shrinks the panel to the space left between
 * the two margins, then moves it to the middle of that space.
 */
#include "engine/ui/FitInBand.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void FitInBand::LateUpdate() {
  RectTransform* rect = Owner().GetComponent<RectTransform>();
  const SceneObject* parent = Owner().Parent();
  const RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
  if (!rect || !parentRect)
    return;
  const float height = parentRect->Size().y;
  const float own = rect->Size().y;
  const float band = height - bottom_ - top_;
  if (own <= 0.0f || band <= 0.0f)
    return;
  scale_ = std::min(1.0f, band / own);
  glm::vec3 scale = Owner().LocalScale();
  scale.x = scale.y = scale_;
  Owner().SetLocalScale(scale);
  // Centred anchors: the anchored position counts from the parent's middle.
  const glm::vec2 at = rect->AnchoredPosition();
  // With height 600, bottom_ 100 and top_ 50 the band is 450, so y becomes 100 + 225 - 300 = 25.
  rect->SetAnchoredPosition({at.x, bottom_ + band * 0.5f - height * 0.5f});
}

}  // namespace engine
