#pragma once

#include "engine/core/Component.h"

namespace engine {

// Gives a control the feel of a key: while it is held down under the pointer it shrinks to the
// theme's pressedScale (about the pivot) in pressSeconds of real time, and grows back as fast
// when let go. It scales the control's own object, label and icon with it; whatever scale the
// object had when the press began is what it returns to.
class PressFeedback : public Component {
 public:
  // 1 at rest, UiTheme::pressedScale fully pressed.
  float Factor() const { return factor_; }

  void Update() override;
  void OnDisable() override;

 private:
  void Apply();

  float factor_ = 1.0f;
  float restX_ = 1.0f;
  float restY_ = 1.0f;
};

}  // namespace engine
