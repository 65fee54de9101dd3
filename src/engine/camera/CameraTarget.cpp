/*
 * Wraps either a scene object or a target group and reduces it to a point and a radius. Each
 * constructor fills at most one of the two references, and both methods look at the group first.
 */
#include "engine/camera/CameraTarget.h"

#include "engine/camera/TargetGroup.h"
#include "engine/core/SceneObject.h"

namespace engine {

CameraTarget::CameraTarget(SceneObject* object) : object_(object) {}
CameraTarget::CameraTarget(TargetGroup* group) : group_(group) {}

bool CameraTarget::SameAs(const CameraTarget& other) const {
  if (TargetGroup* group = group_.Get())
    return group == other.group_.Get();
  if (SceneObject* object = object_.Get())
    return !other.group_.Get() && object == other.object_.Get();
  return false;
}

bool CameraTarget::Resolve(glm::vec3& point, float& radius) const {
  if (TargetGroup* group = group_.Get()) {
    const TargetGroup::Bounds bounds = group->ComputeBounds();
    // Leaves before either output is written, so the caller keeps its previous point and radius.
    if (bounds.empty)
      return false;
    point = bounds.centre;
    radius = bounds.radius;
    return true;
  }
  if (SceneObject* object = object_.Get()) {
    point = object->Position();
    radius = 0.0f;
    return true;
  }
  return false;
}

}  // namespace engine
