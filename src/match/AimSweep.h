#pragma once

#include <glm/vec3.hpp>

namespace bocce {

// The arithmetic of the 2D aim: two markers sweep back and forth between the ends of their
// paths, the first across the court, the second along it, and their places give the aim error.
class AimSweep {
 public:
  AimSweep() = delete;

  // Where a marker is on its path at `time` game seconds, 0 (first end) to 1 (second end): it
  // runs end to end in `sweepSeconds` and back, easing in and out at the ends. A zero or negative
  // sweep time has no motion; the marker then rests in the middle (no error).
  static float Phase(double time, float sweepSeconds);

  // The fraction of the way from `from` to `to` at which `value` lies, clamped to 0..1; 0.5 when
  // the two ends coincide.
  static float InverseLerp(float from, float to, float value);

  // The aim from the markers: u across (0 at the left end gives +r on x, 1 at the right end -r),
  // v along (0 at the top end gives -r on z, 1 at the bottom end +r). The force position's y is
  // kept.
  static glm::vec3 AimFrom(const glm::vec3& forcePosition, float radius, float u, float v);
};

}  // namespace bocce
