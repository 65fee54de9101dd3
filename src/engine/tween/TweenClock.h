#pragma once

#include "engine/core/Runtime.h"

// Frame time and fraction tests shared by Movement and Fader.
namespace engine::tween {

// The scaled length of the frame being stepped, in game seconds; 0 outside any runtime.
inline float FrameTime() {
  const Runtime* runtime = Runtime::Current();
  return runtime ? runtime->Clock().DeltaTime() : 0.0f;
}

// Fractions are float sums of frameTime / seconds, and such sums fall short of the exact value:
// sixty frames of 1/60 s make 0.9999997, and a thousand frames of a long tween up to about 1e-5
// less than 1. Within this distance a fraction counts as having arrived, so a tween ends on the
// frame on which its time is up and not one frame later. The price is ending at most a
// ten-thousandth of the duration early, far less than one frame for any tween the game runs.
inline constexpr float kFractionTolerance = 1e-4f;

// t >= 1, allowing for the tolerance; NaN counts too (a zero duration while time is frozen).
inline bool ReachedOne(float t) {
  return !(t < 1.0f - kFractionTolerance);
}

// t <= 0, allowing for the tolerance.
inline bool ReachedZero(float t) {
  return t <= kFractionTolerance;
}

}  // namespace engine::tween
