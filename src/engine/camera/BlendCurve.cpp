/*
 * Turns the elapsed fraction of a blend into a weight.
 */
#include "engine/camera/BlendCurve.h"

#include <algorithm>

namespace engine {

float EvaluateBlendCurve(BlendCurve curve, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (curve) {
    case BlendCurve::Cut:
      return 1.0f;
    case BlendCurve::Linear:
      return t;
    // A t of 0.25 gives 0.0625 * 2.5 = 0.15625.
    case BlendCurve::EaseInOut:
      return t * t * (3.0f - 2.0f * t);
  }
  return 1.0f;
}

}  // namespace engine
