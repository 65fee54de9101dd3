#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>

#include "engine/camera/CameraPose.h"
#include "engine/camera/CameraTarget.h"
#include "engine/core/Component.h"

namespace engine {

class CameraRig;

// A camera set-up that a real camera can show: where to stand and what to look at. It moves its
// own scene object; a CameraStateDriver or a CameraBrain copies the result (blended) onto a real
// Camera. Every enabled virtual camera on an active object updates in each frame's camera-rig
// phase, after LateUpdate, in game time, unless it is on standby: named by a state driver but
// shown by none (see CameraRig).
//
// Position, with a follow target:
//   direction = the follow offset, normalised (straight behind, -z, if the offset has no length);
//   distance  = with FitTargets, the distance at which the target's radius fills FramingFill of
//               the narrower half view (CameraMath FitDistance), else the offset's length;
//               then clamped to [MinDistance, MaxDistance];
//   goal      = target point + direction * distance, approached with PositionDamping.
// Without a follow target the camera stays where its object is (a dolly cart may carry it).
//
// Rotation: with a look-at target, turned to look at the target point, approached with
// RotationDamping; without one, the object's own rotation.
//
// A target that is destroyed, or an empty target group, counts as no target for that frame: the
// camera holds what that target drove. The first update after the camera is enabled snaps to its
// goals without damping (as does one after Snap(), or after a time on standby).
class VirtualCamera : public Component {
 public:
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  // Higher shows first where a CameraBrain chooses among cameras; state drivers ignore it.
  int Priority() const { return priority_; }
  void SetPriority(int priority) { priority_ = priority; }

  const CameraTarget& Follow() const { return follow_; }
  void SetFollow(CameraTarget target) { follow_ = target; }
  const CameraTarget& LookAt() const { return lookAt_; }
  void SetLookAt(CameraTarget target) { lookAt_ = target; }

  // World-space metres from the follow target to the camera.
  const glm::vec3& FollowOffset() const { return followOffset_; }
  void SetFollowOffset(const glm::vec3& offset) { followOffset_ = offset; }

  // Metres from the follow target's point; negative or NaN values are taken as 0, and a maximum
  // below the minimum as the minimum.
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  void SetDistanceRange(float minDistance, float maxDistance);

  bool FitTargets() const { return fitTargets_; }
  void SetFitTargets(bool fit) { fitTargets_ = fit; }
  // Fraction (0.01..1) of the narrower half view that the target's radius fills when fitting.
  float FramingFill() const { return framingFill_; }
  void SetFramingFill(float fill);

  // Game seconds to close 99% of a jump of the goal; 0 snaps.
  float PositionDamping() const { return positionDamping_; }
  void SetPositionDamping(float seconds) { positionDamping_ = seconds; }
  float RotationDamping() const { return rotationDamping_; }
  void SetRotationDamping(float seconds) { rotationDamping_ = seconds; }

  // Vertical field of view in degrees, and the width/height ratio the framing assumes.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float Aspect() const { return aspect_; }
  void SetAspect(float aspect) { aspect_ = aspect; }

  // The pose of the last update (the object's pose before the first one).
  CameraPose State() const;
  // The distance the framing chose in the last update (0 before any, or without a follow target).
  float FramingDistance() const { return framingDistance_; }
  // The next update goes straight to its goals.
  void Snap() { snap_ = true; }
  // Computes this frame's pose; the rig calls it once per frame.
  void UpdateState(float deltaTime);

  // The order in which cameras were last enabled; a CameraBrain prefers the most recent on equal
  // priority.
  std::uint64_t ActivationOrder() const { return activationOrder_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraTarget follow_;
  CameraTarget lookAt_;
  glm::vec3 followOffset_{0.0f, 2.0f, -6.0f};
  float minDistance_ = 0.0f;
  float maxDistance_ = kUnlimited;
  bool fitTargets_ = false;
  float framingFill_ = 0.8f;
  float positionDamping_ = 0.0f;
  float rotationDamping_ = 0.0f;
  float fieldOfView_ = 60.0f;
  float aspect_ = 16.0f / 9.0f;
  int priority_ = 10;
  float framingDistance_ = 0.0f;
  bool snap_ = true;
  std::uint64_t activationOrder_ = 0;
  CameraRig* rig_ = nullptr;
};

}  // namespace engine
