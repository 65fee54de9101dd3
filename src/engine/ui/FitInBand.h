#pragma once

#include "engine/core/Component.h"

namespace engine {

// Keeps a centred panel inside the band of its parent between `Bottom()` and `Top()` canvas units
// from the parent's lower and upper edges (a row of buttons below, a toolbar above): the panel is
// centred in the band and, when the band is lower than the panel, shrunk until it fits. On a
// short canvas (a wide phone, a large UI scale) a tall panel then never covers the controls
// around it. It sets the panel's local scale and vertical anchored position every frame.
class FitInBand : public Component {
 public:
  float Bottom() const { return bottom_; }
  float Top() const { return top_; }
  void SetBand(float bottom, float top) {
    bottom_ = bottom;
    top_ = top;
  }
  // What the last frame gave the panel: 1, or less when it had to shrink.
  float Scale() const { return scale_; }

  void LateUpdate() override;

 private:
  float bottom_ = 0.0f;
  float top_ = 0.0f;
  float scale_ = 1.0f;
};

}  // namespace engine
