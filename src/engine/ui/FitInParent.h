#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace engine {

// Shrinks its element about its pivot (never grows it), keeping its shape, so that it lies inside
// its parent's rectangle less the margins, where it is placed: a box laid out for a canvas 720 units high
// stays whole on a shorter one (a large UI scale, a wide phone). Everything in the box shrinks with it, so it
// keeps its own layout; a box that fits keeps its size. Looked at every frame, so a change of the UI scale or
// of the screen shows at once. The element's local scale is this component's: the fit times the
// motion factor that another component (a panel's growth as it comes in) may lay over it.
class FitInParent : public Component {
 public:
  // Canvas units of the parent kept free: on the left and at the bottom (marginMin), on the right
  // and at the top (marginMax).
  glm::vec2 marginMin{16.0f, 16.0f};
  glm::vec2 marginMax{16.0f, 16.0f};

  // The scale (at most 1) about `pivot` that keeps `extent` (relative to the pivot) inside `room`
  // less the margins; all in the same units (screen pixels).
  static float ScaleToFit(glm::vec2 pivot, const Rect& extent, const Rect& room, glm::vec2 marginMin,
                          glm::vec2 marginMax);

  // The scale the last frame's fit gave the element (1 before the first frame, or when it fits).
  float Fitted() const { return fitted_; }
  // A factor laid over the fit; 1 leaves the fit as it is.
  void SetMotionScale(float factor) { motion_ = factor; }

  void LateUpdate() override;

 private:
  float fitted_ = 1.0f;
  float motion_ = 1.0f;
};

}  // namespace engine
