/*
 * Interpolates between two camera poses.
 */
#include "engine/camera/CameraPose.h"

#include <algorithm>

namespace engine {

CameraPose CameraPose::Lerp(const CameraPose& from, const CameraPose& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  CameraPose out;
  out.position = from.position + (to.position - from.position) * t;
  glm::quat target = to.rotation;
  // q and -q are the same rotation; flipping one makes a 350 degree turn a 10 degree turn the
  // other way.
  if (glm::dot(from.rotation, target) < 0.0f)
    target = -target;
  out.rotation = glm::normalize(glm::slerp(from.rotation, target, t));
  out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * t;
  return out;
}

}  // namespace engine
