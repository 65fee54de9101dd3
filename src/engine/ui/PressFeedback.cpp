/*
 * Moves factor_ a limited step per frame towards the pressed or rest scale, and stops writing the
 * owner's scale once it is released and back at 1.
 */
#include "engine/ui/PressFeedback.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTheme.h"

namespace engine {

void PressFeedback::Update() {
  const Selectable* control = Owner().GetComponent<Selectable>();
  const bool held = control && control->CurrentSelectionState() == Selectable::SelectionState::Pressed;
  if (!held && factor_ >= 1.0f)
    return;
  const UiTheme& theme = UiTheme::Current();
  // Taken only from full size, since a press during the way back would record a shrunken scale as
  // rest.
  if (factor_ >= 1.0f) {
    restX_ = Owner().LocalScale().x;
    restY_ = Owner().LocalScale().y;
  }
  const float target = held ? theme.pressedScale : 1.0f;
  // With pressedScale 0.9 and pressSeconds 0.1 the rate is 1 per second, so a 0.02 s frame moves
  // factor_ by 0.02.
  const float rate = (1.0f - theme.pressedScale) / std::max(theme.pressSeconds, 0.001f);
  const float step = rate * World().Clock().UnscaledDeltaTime();
  factor_ = factor_ < target ? std::min(target, factor_ + step) : std::max(target, factor_ - step);
  Apply();
}

void PressFeedback::OnDisable() {
  if (factor_ < 1.0f) {
    factor_ = 1.0f;
    Apply();
  }
}

void PressFeedback::Apply() {
  glm::vec3 scale = Owner().LocalScale();
  scale.x = restX_ * factor_;
  scale.y = restY_ * factor_;
  Owner().SetLocalScale(scale);
}

}  // namespace engine
