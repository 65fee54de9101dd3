/*
 * Moves and turns the component's own scene object towards a follow and a look-at target. Enabling
 * registers the camera with the world's rig and requests a snap. UpdateState then places the
 * object first and aims it from the new position, and State reads the pose back from the object.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraMath.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// NaN fails the comparison too, so it becomes 0 like a negative value.
float NonNegative(float v) {
  return v > 0.0f ? v : 0.0f;
}

}  // namespace

void VirtualCamera::SetDistanceRange(float minDistance, float maxDistance) {
  minDistance_ = std::isfinite(minDistance) ? NonNegative(minDistance) : 0.0f;
  // Keeps minimum <= maximum, which std::clamp in UpdateState requires: a range of (5, 3) becomes
  // (5, 5).
  maxDistance_ = std::isnan(maxDistance) ? kUnlimited : std::max(minDistance_, maxDistance);
}

void VirtualCamera::SetFramingFill(float fill) {
  framingFill_ = std::isfinite(fill) ? std::clamp(fill, 0.01f, 1.0f) : 0.8f;
}

CameraPose VirtualCamera::State() const {
  CameraPose pose;
  pose.position = Owner().Position();
  pose.rotation = Owner().Rotation();
  pose.fieldOfView = fieldOfView_;
  return pose;
}

void VirtualCamera::UpdateState(float deltaTime) {
  SceneObject& self = Owner();
  // The request is spent by this update even when neither target resolves.
  const bool snap = snap_;
  snap_ = false;

  glm::vec3 position = self.Position();
  glm::vec3 followPoint(0.0f);
  float followRadius = 0.0f;
  const bool following = follow_.Resolve(followPoint, followRadius);
  if (following) {
    const float offsetLength = glm::length(followOffset_);
    const glm::vec3 direction = offsetLength > 1e-6f ? followOffset_ / offsetLength : glm::vec3(0, 0, -1);
    float distance =
        fitTargets_ ? FitDistance(followRadius, fieldOfView_, aspect_, framingFill_) : offsetLength;
    // The default offset (0, 2, -6) is about 6.32 long; with a maximum of 5 the camera keeps that
    // direction but stands 5 away.
    distance = std::clamp(distance, minDistance_, maxDistance_);
    framingDistance_ = distance;
    const glm::vec3 goal = followPoint + direction * distance;
    const float k = snap ? 1.0f : DampFactor(positionDamping_, deltaTime);
    position += (goal - position) * k;
    self.SetPosition(position);
  } else if (!follow_.IsSet()) {
    // Cleared only when no follow target is set; one that is set but fails to resolve keeps the
    // last distance.
    framingDistance_ = 0.0f;
  }

  // Looking at what it follows (a group, mostly): the bounds just computed are the same (moving
  // the camera changes them only if the camera were one of its own targets).
  glm::vec3 lookPoint(0.0f);
  float lookRadius = 0.0f;
  const bool looking = following && lookAt_.SameAs(follow_) ? (lookPoint = followPoint, true)
                                                            : lookAt_.Resolve(lookPoint, lookRadius);
  if (looking) {
    const glm::quat current = self.Rotation();
    // Uses the position after damping, not the goal, so the aim fits where the camera stands this
    // frame.
    const glm::quat goal = LookRotation(lookPoint - position, glm::vec3(0, 1, 0), current);
    const float k = snap ? 1.0f : DampFactor(rotationDamping_, deltaTime);
    glm::quat target = goal;
    if (glm::dot(current, target) < 0.0f)
      target = -target;
    self.SetRotation(glm::normalize(glm::slerp(current, target, k)));
  }
}

void VirtualCamera::OnEnable() {
  snap_ = true;
  rig_ = &CameraRig::Install(World());
  activationOrder_ = rig_->Register(*this);
}

void VirtualCamera::OnDisable() {
  if (rig_)
    rig_->Unregister(*this);
  rig_ = nullptr;
}

}  // namespace engine
