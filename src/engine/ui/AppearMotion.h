#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// A panel that comes in rather than pops up: each time its object is shown it grows from the
// theme's appearScale to its own scale (to its fit, when a FitInParent shrinks it) and fades in through its
// canvas group (added when missing) over appearSeconds of real time. It only draws differently: the panel
// takes presses from its first frame.
class AppearMotion : public Component {
 public:
  // 0 when it starts to appear, 1 once in.
  float Progress() const { return progress_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Appear();
  void Show(float t);

  float progress_ = 1.0f;
  float restX_ = 1.0f;
  float restY_ = 1.0f;
};

}  // namespace engine
