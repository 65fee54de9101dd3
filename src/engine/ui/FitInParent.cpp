#include "engine/ui/FitInParent.h"

#include <algorithm>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiPlacement.h"

namespace engine {

float FitInParent::ScaleToFit(glm::vec2 pivot, const Rect& extent, const Rect& room, glm::vec2 marginMin,
                              glm::vec2 marginMax) {
  float scale = 1.0f;
  // For each side: the room from the pivot to the parent's edge (less the margin) over the
  // element's reach from its pivot to that side. A side the element does not reach limits nothing.
  auto limit = [&scale](float room, float reach) {
    if (reach > 0.0f)
      scale = std::min(scale, std::max(room, 0.0f) / reach);
  };
  limit(pivot.x - room.x - marginMin.x, -extent.x);
  limit(room.x + room.width - marginMax.x - pivot.x, extent.x + extent.width);
  limit(pivot.y - room.y - marginMin.y, -extent.y);
  limit(room.y + room.height - marginMax.y - pivot.y, extent.y + extent.height);
  return std::clamp(scale, 0.0f, 1.0f);
}

void FitInParent::LateUpdate() {
  const SceneObject* parent = Owner().Parent();
  if (!parent)
    return;
  // In screen pixels: the parent's rectangle, and this element's pivot and its reach from the
  // pivot at a scale of its own of 1 (the local scale is this component's to set).
  const UiPlacement outer = UiPlacement::Of(*parent);
  const UiPlacement own = UiPlacement::Of(Owner());
  const float current = Owner().LocalScale().x;
  if (current <= 0.0f || own.scale.x <= 0.0f || own.scale.y <= 0.0f)
    return;
  const glm::vec2 unscaled = own.scale / current;
  const Rect extent{own.local.x * unscaled.x, own.local.y * unscaled.y, own.local.width * unscaled.x,
                    own.local.height * unscaled.y};
  fitted_ =
      ScaleToFit(own.origin, extent, outer.ScreenRect(), marginMin * outer.scale, marginMax * outer.scale);
  const float scale = fitted_ * motion_;
  Owner().SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

}  // namespace engine
