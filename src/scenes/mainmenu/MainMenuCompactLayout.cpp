#include "scenes/mainmenu/MainMenuCompactLayout.h"

#include <algorithm>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace bocce {

void MainMenuCompactLayout::Start() {
  if (engine::RectTransform* c = column.Get()) {
    columnPosition_ = c->AnchoredPosition();
    columnSize_ = c->SizeDelta();
  }
  for (const auto& button : buttons) {
    buttonPositions_.push_back(button ? button->AnchoredPosition() : glm::vec2(0.0f));
    buttonSizes_.push_back(button ? button->SizeDelta() : glm::vec2(0.0f));
  }
}

// The buttons from the column's top down, each `buttonHeight` high (their own height when it is
// larger than theirs), kButtonGap apart; the column as high as they need.
void MainMenuCompactLayout::LayOutButtons(float buttonHeight) {
  engine::RectTransform* c = column.Get();
  float top = buttonPositions_.empty() ? 0.0f : buttonPositions_.front().y;
  float bottom = top;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    engine::RectTransform* button = buttons[i].Get();
    if (!button)
      continue;
    const float height = std::min(buttonHeight, buttonSizes_[i].y);
    button->SetSizeDelta({buttonSizes_[i].x, height});
    button->SetAnchoredPosition({buttonPositions_[i].x, top});
    bottom = top - height;
    top = bottom - kButtonGap;
  }
  const float needed = buttonPositions_.empty() ? columnSize_.y : -bottom + (buttonPositions_.front().y);
  c->SetSizeDelta({columnSize_.x, std::min(columnSize_.y, std::max(needed, 0.0f))});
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
  // below the canvas's top, and it scales about its centre.
  glm::vec2 position = columnPosition_;
  if (compact_) {
    const float room = height - kCompactColumnTop - kCompactBottom;
    const float count = static_cast<float>(buttons.size());
    const float buttonHeight = count > 0.0f ? (room - (count - 1.0f) * kButtonGap) / count : room;
    LayOutButtons(buttonHeight);
    position.y = 0.5f * height - kCompactColumnTop - 0.5f * c->SizeDelta().y;
  } else {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (engine::RectTransform* button = buttons[i].Get()) {
        button->SetSizeDelta(buttonSizes_[i]);
        button->SetAnchoredPosition(buttonPositions_[i]);
      }
    }
    c->SetSizeDelta(columnSize_);
  }
  c->SetAnchoredPosition(position);
}

}  // namespace bocce
