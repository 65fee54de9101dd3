/*
 * Reduces weighted targets to one centre and radius in two passes over the list. The first finds
 * the weighted mean and the heaviest weight, both of which the second needs to measure each
 * target's reach. Nothing is cached, so every query recomputes from current positions.
 */
#include "engine/camera/TargetGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

float CountedWeight(const TargetGroup::Target& t) {
  if (!t.object || !std::isfinite(t.weight) || !(t.weight > 0.0f))
    return 0.0f;
  return t.weight;
}

}  // namespace

void TargetGroup::AddTarget(SceneObject* object, float weight, float radius) {
  targets_.push_back(Target{Ref<SceneObject>(object), weight, radius});
}

void TargetGroup::RemoveTarget(const SceneObject* object) {
  std::erase_if(targets_, [&](const Target& t) { return t.object.Raw() == object; });
}

TargetGroup::Bounds TargetGroup::ComputeBounds() const {
  Bounds bounds;
  glm::vec3 sum(0.0f);
  float total = 0.0f;
  float heaviest = 0.0f;
  for (const Target& t : targets_) {
    const float w = CountedWeight(t);
    if (w <= 0.0f)
      continue;
    sum += t.object->Position() * w;
    total += w;
    heaviest = std::max(heaviest, w);
  }
  // Finite weights can still add up to infinity, which is treated like an empty group.
  if (!(total > 0.0f) || !std::isfinite(total)) {
    bounds.centre = Owner().Position();
    return bounds;
  }
  bounds.empty = false;
  bounds.centre = sum / total;
  for (const Target& t : targets_) {
    const float w = CountedWeight(t);
    if (w <= 0.0f)
      continue;
    // With weights 2 and 1 at x = 0 and 3, the centre is 1. The heavy target reaches 1 * 1, the
    // light one 2 * 0.5, so the radius is 1.
    const float share = w / heaviest;
    const float radius = std::isfinite(t.radius) ? std::max(0.0f, t.radius) : 0.0f;
    const float reach = glm::length(t.object->Position() - bounds.centre) * share + radius * share;
    bounds.radius = std::max(bounds.radius, reach);
  }
  return bounds;
}

}  // namespace engine
