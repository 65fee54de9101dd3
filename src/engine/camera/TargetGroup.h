#pragma once

#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// Weighted targets that a virtual camera frames as one: each a scene object with a weight and a
// radius in metres.
//
// Centre: the weighted mean of the positions of the live targets whose weight is above zero (a
// weight of 0, a negative or non-finite one, or a destroyed object leaves a target out).
// Bounding radius: every counted target contributes its sphere pulled toward the centre by its
// weight relative to the heaviest target (distance and radius both scaled by w / w_max), so a
// light target widens the framing less than a heavy one; the radius is the smallest sphere about
// the centre that holds all of them.
// Empty (nothing counted): the centre is the group's own position and the radius 0; virtual
// cameras treat an empty group as no target and hold their pose.
class TargetGroup : public Component {
 public:
  struct Target {
    Ref<SceneObject> object;
    float weight = 1.0f;
    float radius = 0.0f;
  };
  struct Bounds {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    bool empty = true;
  };

  void AddTarget(SceneObject* object, float weight, float radius);
  // Replaces every target.
  void SetTargets(std::vector<Target> targets) { targets_ = std::move(targets); }
  void RemoveTarget(const SceneObject* object);
  void Clear() { targets_.clear(); }
  const std::vector<Target>& Targets() const { return targets_; }
  std::vector<Target>& MutableTargets() { return targets_; }

  Bounds ComputeBounds() const;
  glm::vec3 Centre() const { return ComputeBounds().centre; }
  float BoundingRadius() const { return ComputeBounds().radius; }
  bool IsEmpty() const { return ComputeBounds().empty; }

 private:
  std::vector<Target> targets_;
};

}  // namespace engine
