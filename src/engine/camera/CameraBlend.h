#pragma once

#include "engine/camera/BlendCurve.h"

namespace engine {

// A transition between two views: a curve and a length in game seconds. A length of zero or
// less is a cut whatever the curve.
struct CameraBlend {
  BlendCurve curve = BlendCurve::EaseInOut;
  float seconds = 2.0f;

  static CameraBlend Cut() { return {BlendCurve::Cut, 0.0f}; }
  bool IsCut() const { return curve == BlendCurve::Cut || !(seconds > 0.0f); }
  // The incoming view's weight after `elapsed` game seconds.
  float Weight(double elapsed) const;
};

}  // namespace engine
