#include "engine/camera/CameraBlend.h"

namespace engine {

float CameraBlend::Weight(double elapsed) const {
  if (IsCut())
    return 1.0f;
  // Game time is a sum of frame lengths; without the tolerance a blend of 1 s at 0.02 s frames
  // could need a 51st frame for the last 1e-15 s.
  if (elapsed >= static_cast<double>(seconds) - 1e-6)
    return 1.0f;
  return EvaluateBlendCurve(curve, static_cast<float>(elapsed / static_cast<double>(seconds)));
}

}  // namespace engine
