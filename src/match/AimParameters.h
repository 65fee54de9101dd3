#pragma once

#include <glm/vec3.hpp>

namespace bocce {

class BallCharacteristics;

// How far and how fast the aim point strays from the point the player chose, for one ball set,
// one throw kind, the perks in use and the distance of the chosen point. Both aim kinds (the
// wandering 3D point and the sweeping 2D markers) start from these values.
struct AimParameters {
  // Base spread a and base speed s of the set for this throw kind and these perks.
  float accuracy = 0.0f;
  float speed = 0.0f;
  // m: |force z| / 12.5, clamped to 0..1; 1 from 12.5 m on.
  float distanceFactor = 0.0f;
  // r: a - 0.2 near the thrower up to a + 0.2 far away (metres). It can come out negative for a
  // set whose focused spread is below 0.2; the scatter it gives is the same as that of |r|.
  float radius = 0.0f;
  // k: s + 0.2 near down to s - 0.2 far: seconds per unit of wander, so farther aims move faster.
  float timeFactor = 0.0f;
  // q: 1, or with focus aim the plain spread over the focused one, so that the smaller focus
  // circle is swept proportionally more slowly.
  float focusRatio = 1.0f;

  // k q: seconds the 3D point takes per metre, and one 2D sweep from end to end.
  float SweepSeconds() const { return timeFactor * focusRatio; }

  static AimParameters Compute(const BallCharacteristics& characteristics, const glm::vec3& forcePosition,
                               bool lobThrow, bool focusAim, bool steadyAim);
};

}  // namespace bocce
