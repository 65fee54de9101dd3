#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A smooth path through waypoints given in the local space of its object: a centripetal
// Catmull-Rom spline, which passes through every waypoint and neither loops nor overshoots
// between close, unevenly spaced ones. An open path runs from the first waypoint to the last
// (its ends continue the first and last legs straight); a looped one returns to the first.
//
// Distances are world metres along the curve, measured on a table of Resolution() chords per
// segment that is rebuilt when the waypoints, the resolution or the object's transform change.
// Positions at a distance lie exactly on the curve; only the metre count is approximate (a
// chord is shorter than its arc, by well under 0.1% at the default resolution on gentle bends).
// An open path clamps distances to [0, Length()], a looped one wraps them.
// No waypoint: the object's position, length 0. One waypoint: that point, length 0.
class DollyPath : public Component {
 public:
  void SetWaypoints(std::vector<glm::vec3> localPoints);
  const std::vector<glm::vec3>& Waypoints() const { return waypoints_; }
  bool Looped() const { return looped_; }
  void SetLooped(bool looped);
  int Resolution() const { return resolution_; }
  // Chords per segment for the distance table, at least 1.
  void SetResolution(int chordsPerSegment);

  // Segments between waypoints: n - 1 open, n looped (0 with fewer than two waypoints).
  int SegmentCount() const;
  float Length() const;
  // Clamped (open) or wrapped (looped) into [0, Length()].
  float NormalizeDistance(float metres) const;

  glm::vec3 PositionAtDistance(float metres) const;
  // Unit direction of travel; +z of the object when the path has no length.
  glm::vec3 TangentAtDistance(float metres) const;
  // Looking along the direction of travel, +y as close to `up` as it can be.
  glm::quat RotationAtDistance(float metres, const glm::vec3& up = glm::vec3(0, 1, 0)) const;

  // The point at path units: 0 is the first waypoint, 1 the second, and so on; clamped or wrapped
  // like distances.
  glm::vec3 PositionAtUnit(float units) const;
  float DistanceAtUnit(float units) const;
  float UnitAtDistance(float metres) const;

 private:
  glm::vec3 LocalPointAtUnit(float units) const;
  glm::vec3 Waypoint(int index) const;
  float NormalizeUnit(float units) const;
  void EnsureTable() const;

  std::vector<glm::vec3> waypoints_;
  bool looped_ = false;
  int resolution_ = 32;

  // Distance table: cumulative_[i] is the length up to unit i / resolution_.
  mutable std::vector<float> cumulative_;
  mutable glm::mat4 tableMatrix_{0.0f};
  mutable bool tableValid_ = false;
};

}  // namespace engine
