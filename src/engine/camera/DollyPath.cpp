/*
 * Evaluates a spline through local waypoints and converts between two measures along it: path
 * units, where each segment counts 1, and world metres. A distance is normalised, turned into
 * units through a table of cumulative chord lengths, evaluated in local space and transformed to
 * the world. The setters only mark the table stale; EnsureTable rebuilds it when a length or
 * conversion is next asked for.
 */
#include "engine/camera/DollyPath.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraMath.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Knot spacing of the centripetal form, kept away from 0 so that repeated waypoints stay finite.
float KnotStep(const glm::vec3& a, const glm::vec3& b) {
  // The square root of the distance is what makes the spline centripetal. The lower bound also
  // keeps the divisors in the pyramid above zero.
  return std::max(std::sqrt(glm::length(b - a)), 1e-4f);
}

// The curve between p1 and p2 at s in [0, 1] (Barry and Goldman's pyramid).
glm::vec3 CentripetalCatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                const glm::vec3& p3, float s) {
  const float t0 = 0.0f;
  const float t1 = t0 + KnotStep(p0, p1);
  const float t2 = t1 + KnotStep(p1, p2);
  const float t3 = t2 + KnotStep(p2, p3);
  // Maps s onto the middle knot interval: s = 0 gives t1 and thus p1, s = 1 gives t2 and thus p2.
  // The outer points only shape the bend.
  const float t = t1 + (t2 - t1) * s;
  const glm::vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  const glm::vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  const glm::vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  const glm::vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  const glm::vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

}  // namespace

void DollyPath::SetWaypoints(std::vector<glm::vec3> localPoints) {
  waypoints_ = std::move(localPoints);
  tableValid_ = false;
}

void DollyPath::SetLooped(bool looped) {
  looped_ = looped;
  tableValid_ = false;
}

void DollyPath::SetResolution(int chordsPerSegment) {
  resolution_ = std::max(1, chordsPerSegment);
  tableValid_ = false;
}

int DollyPath::SegmentCount() const {
  const int n = static_cast<int>(waypoints_.size());
  if (n < 2)
    return 0;
  return looped_ ? n : n - 1;
}

glm::vec3 DollyPath::Waypoint(int index) const {
  const int n = static_cast<int>(waypoints_.size());
  // The remainder of a negative index is negative in C++, hence the added n: with 4 waypoints, -1
  // becomes 3 and 5 becomes 1.
  if (looped_)
    return waypoints_[static_cast<std::size_t>(((index % n) + n) % n)];
  // Beyond the ends the first and last legs continue straight.
  if (index < 0)
    return waypoints_[0] * 2.0f - waypoints_[1];
  if (index >= n)
    return waypoints_[static_cast<std::size_t>(n - 1)] * 2.0f - waypoints_[static_cast<std::size_t>(n - 2)];
  return waypoints_[static_cast<std::size_t>(index)];
}

float DollyPath::NormalizeUnit(float units) const {
  const float segments = static_cast<float>(SegmentCount());
  if (segments <= 0.0f || !std::isfinite(units))
    return 0.0f;
  if (looped_) {
    float u = std::fmod(units, segments);
    if (u < 0.0f)
      u += segments;
    // Adding segments to a tiny negative remainder can round to exactly segments, which is the
    // same point as 0.
    return u >= segments ? 0.0f : u;
  }
  return std::clamp(units, 0.0f, segments);
}

glm::vec3 DollyPath::LocalPointAtUnit(float units) const {
  if (waypoints_.empty())
    return glm::vec3(0.0f);
  if (waypoints_.size() == 1)
    return waypoints_[0];
  const float u = NormalizeUnit(units);
  const int segments = SegmentCount();
  int i = static_cast<int>(std::floor(u));
  // The end of an open path belongs to the last segment: with 4 waypoints, u = 3 gives i = 2 and s
  // = 1, which is the last waypoint.
  if (i >= segments)
    i = segments - 1;
  const float s = u - static_cast<float>(i);
  return CentripetalCatmullRom(Waypoint(i - 1), Waypoint(i), Waypoint(i + 1), Waypoint(i + 2), s);
}

glm::vec3 DollyPath::PositionAtUnit(float units) const {
  return Owner().TransformPoint(LocalPointAtUnit(units));
}

void DollyPath::EnsureTable() const {
  // The matrix is compared on every call, so a moved, turned or scaled object is noticed without
  // having to tell the path.
  const glm::mat4 matrix = Owner().LocalToWorldMatrix();
  if (tableValid_ && matrix == tableMatrix_)
    return;
  tableMatrix_ = matrix;
  tableValid_ = true;
  const int chords = SegmentCount() * resolution_;
  // With no segments this leaves a single 0 entry, from which Length() reads 0; the conversions
  // check for fewer than two entries.
  cumulative_.assign(static_cast<std::size_t>(chords + 1), 0.0f);
  if (chords == 0)
    return;
  const float step = 1.0f / static_cast<float>(resolution_);
  glm::vec3 previous = glm::vec3(matrix * glm::vec4(LocalPointAtUnit(0.0f), 1.0f));
  for (int k = 1; k <= chords; ++k) {
    // The last sample of a loop is its first point again, which NormalizeUnit would wrap to 0.
    const float u = static_cast<float>(k) * step;
    // Taking the first waypoint directly closes the loop, so the final chord is measured to it
    // from the sample before.
    const glm::vec3 local = (looped_ && k == chords) ? waypoints_[0] : LocalPointAtUnit(u);
    const glm::vec3 point = glm::vec3(matrix * glm::vec4(local, 1.0f));
    cumulative_[static_cast<std::size_t>(k)] =
        cumulative_[static_cast<std::size_t>(k - 1)] + glm::length(point - previous);
    previous = point;
  }
}

float DollyPath::Length() const {
  EnsureTable();
  return cumulative_.empty() ? 0.0f : cumulative_.back();
}

float DollyPath::NormalizeDistance(float metres) const {
  const float length = Length();
  if (!(length > 0.0f) || !std::isfinite(metres))
    return 0.0f;
  if (looped_) {
    // Same wrapping as in NormalizeUnit, but in metres: on a 10 m loop, -3 becomes 7 and 10
    // becomes 0.
    float d = std::fmod(metres, length);
    if (d < 0.0f)
      d += length;
    return d >= length ? 0.0f : d;
  }
  return std::clamp(metres, 0.0f, length);
}

float DollyPath::UnitAtDistance(float metres) const {
  EnsureTable();
  const float d = NormalizeDistance(metres);
  if (cumulative_.size() < 2)
    return 0.0f;
  // Finds the first entry beyond d, so d lies in the chord that ends there. With the table 0, 2, 4
  // and resolution 2, d = 3 gives k = 2, within = 0.5 and unit (1 + 0.5) / 2 = 0.75.
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  // No entry exceeds d when it equals the full length, which is the end of the last segment.
  if (it == cumulative_.end())
    return static_cast<float>(SegmentCount());
  const std::size_t k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
  const float a = cumulative_[k - 1];
  const float b = cumulative_[k];
  // A chord of zero length, as between repeated waypoints, would otherwise divide by zero.
  const float within = b > a ? (d - a) / (b - a) : 0.0f;
  return (static_cast<float>(k - 1) + within) / static_cast<float>(resolution_);
}

float DollyPath::DistanceAtUnit(float units) const {
  EnsureTable();
  if (cumulative_.size() < 2)
    return 0.0f;
  const float u = NormalizeUnit(units) * static_cast<float>(resolution_);
  // At the very end u is the index of the last entry; stepping back one chord keeps k + 1 in the
  // table and makes within 1.
  const std::size_t k = std::min(static_cast<std::size_t>(std::floor(u)), cumulative_.size() - 2);
  const float within = u - static_cast<float>(k);
  return cumulative_[k] + (cumulative_[k + 1] - cumulative_[k]) * within;
}

glm::vec3 DollyPath::PositionAtDistance(float metres) const {
  if (waypoints_.empty())
    return Owner().Position();
  return PositionAtUnit(UnitAtDistance(metres));
}

glm::vec3 DollyPath::TangentAtDistance(float metres) const {
  const float length = Length();
  if (!(length > 0.0f))
    return Owner().Forward();
  // A central difference over a short stretch; at the ends of an open path, one-sided.
  const float h = std::min(0.01f, length * 0.001f);
  // On a looped path these may fall below 0 or beyond the length; PositionAtDistance wraps them,
  // so the difference reaches across the seam.
  float a = metres - h;
  float b = metres + h;
  if (!looped_) {
    const float d = NormalizeDistance(metres);
    a = std::max(0.0f, d - h);
    b = std::min(length, d + h);
  }
  const glm::vec3 delta = PositionAtDistance(b) - PositionAtDistance(a);
  const float n = glm::length(delta);
  // Samples that coincide give no direction to normalise, so the object's forward stands in.
  return n > 1e-7f ? delta / n : Owner().Forward();
}

glm::quat DollyPath::RotationAtDistance(float metres, const glm::vec3& up) const {
  return LookRotation(TangentAtDistance(metres), up, Owner().Rotation());
}

}  // namespace engine
