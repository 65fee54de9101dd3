#include "scenes/mainmenu/MainMenuCompactLayout.h"

#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace bocce {

void MainMenuCompactLayout::Start() {
  if (engine::RectTransform* c = column.Get())
    columnPosition_ = c->AnchoredPosition();
}

void MainMenuCompactLayout::LateUpdate() {
  engine::RectTransform* c = column.Get();
  const engine::Canvas* canvas = c ? c->Owner().GetComponentInParent<engine::Canvas>() : nullptr;
  if (!canvas)
    return;
  const float height = canvas->Height();
  compact_ = height < kCompactHeight;
  const float scale = compact_ ? 0.0f : 1.0f;
  for (engine::SceneObject* o : {title.Get(), menuBalls.Get()}) {
    if (o)
      o->SetLocalScale(glm::vec3(scale));
  }
  // The column is centred on the canvas: its centre goes where its top is kCompactColumnTop
  // below the canvas's top.
  glm::vec2 position = columnPosition_;
  if (compact_)
    position.y = 0.5f * height - kCompactColumnTop - 0.5f * c->SizeDelta().y;
  c->SetAnchoredPosition(position);
}

}  // namespace bocce
