#pragma once

namespace engine {

// How a camera blend moves from the outgoing view to the incoming one.
enum class BlendCurve {
  Cut,        // the incoming view at once
  Linear,     // constant rate
  EaseInOut,  // slow at both ends (smoothstep), halfway at half time like Linear
};

// The incoming view's weight at `t`, the fraction of the blend time gone, clamped to [0, 1].
float EvaluateBlendCurve(BlendCurve curve, float t);

}  // namespace engine
