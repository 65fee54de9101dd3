#pragma once

#include <cstddef>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class TargetGroup;

// What a virtual camera follows or looks at: nothing, one scene object (a point without radius),
// or a target group (its centre and bounding radius).
class CameraTarget {
 public:
  CameraTarget() = default;
  CameraTarget(std::nullptr_t) {}
  CameraTarget(SceneObject* object);
  CameraTarget(TargetGroup* group);

  bool IsSet() const { return static_cast<bool>(object_) || static_cast<bool>(group_); }
  SceneObject* Object() const { return object_.Get(); }
  TargetGroup* Group() const { return group_.Get(); }

  // The point and radius to frame; false when there is nothing to frame (unset, destroyed, or an
  // empty group), and the outputs are then left as they were.
  bool Resolve(glm::vec3& point, float& radius) const;
  // The same live object or group (two unset or destroyed targets are not the same).
  bool SameAs(const CameraTarget& other) const;

 private:
  Ref<SceneObject> object_;
  Ref<TargetGroup> group_;
};

}  // namespace engine
