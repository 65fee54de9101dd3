#pragma once

#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Routine.h"

namespace engine {

// A colour that swings back and forth between two colours, for pulses and highlights.
class Fader {
 public:
  Fader() = delete;

  // Every frame, starting with the step in which it is started, moves a fraction t by
  // frameTime / timeToFade towards color2 (or back towards color1), reports the colour at t
  // (clamped) to `result`, and turns at t >= 1 and t <= 0. t is not reset when it turns, so a
  // frame's overshoot carries into the way back; a swing there and back takes 2 * timeToFade of
  // game time. Never ends by itself: its owner stops it.
  [[nodiscard]] static Routine FadeColor(float timeToFade, Color color1, Color color2,
                                         std::function<void(const Color&)> result);
};

}  // namespace engine
