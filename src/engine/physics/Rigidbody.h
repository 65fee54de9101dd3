#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

// Makes its object's colliders a moving body driven by the physics world. Without a collider the
// body still moves (falls, takes forces) but touches nothing.
//
// Transforms: after every physics step a dynamic body writes its pose to its object. Game code
// may set the object's position or rotation at any time: the next step (or SyncTransforms) finds
// the change and teleports the body there, keeping its velocity. SetPosition/SetRotation do the
// same at once; MovePosition/MoveRotation move a kinematic body through the next step so that it
// sweeps dynamic bodies along instead of jumping through them.
//
// Drag is defined once for the whole game: each 0.02 s step multiplies the velocity by
// 1 / (1 + drag * dt). Angular drag does the same to the angular velocity.
//
// Properties may be set before the body enters the world (while a template is built) and at any
// time after; velocities set while the body is out of the world are kept for when it enters.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  // Kilograms, greater than 0.
  float Mass() const { return mass_; }
  void SetMass(float kg);
  // Per second, at least 0 (see above).
  float Drag() const { return drag_; }
  void SetDrag(float perSecond);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);

  // A kinematic ("frozen") body is moved only by game code: gravity, forces and contacts do not
  // move it, while it still pushes dynamic bodies. Becoming kinematic stops the body.
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Sweeps the body between steps when it moves more than half its radius in one step, so that a
  // fast ball cannot pass through a thin wall: the body stops at the first surface its sweep meets
  // and bounces off it in the next step with the combined bounciness. Also keeps a fast landing
  // from sinking deep into the ground, which makes its bounce truer.
  bool ContinuousCollisionDetection() const { return continuous_; }
  void SetContinuousCollisionDetection(bool continuous);

  // World-space m/s and rad/s. Setting a velocity wakes the body. A kinematic body's velocity is
  // the one implied by its last MovePosition/MoveRotation; setting it has no effect.
  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& angularVelocity);
  // Ignored by kinematic bodies. Force and Acceleration act on the next step; Impulse and
  // VelocityChange change the velocity now. Wakes the body.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // The same for rotation: torque in N m, or (Impulse) N m s, or (VelocityChange) rad/s.
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // A body at rest for a while (below its sleep thresholds for 2 s) falls asleep: it costs
  // nothing and stays still until something touches it, a force or velocity wakes it, or it is
  // teleported.
  bool IsSleeping() const;
  void WakeUp();
  // Linear (m/s) and angular (rad/s) speeds under which the body counts as at rest.
  float SleepLinearThreshold() const { return sleepLinear_; }
  float SleepAngularThreshold() const { return sleepAngular_; }
  void SetSleepThresholds(float linear, float angular);

  // The body's pose: the object's world pose as of the last step or teleport.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  // Teleport: the body and its object are there now, velocity kept, and the body wakes.
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  // A kinematic body reaches the pose at the end of the next step, moving through it; a dynamic
  // body is teleported as by SetPosition/SetRotation.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  // True while the body takes part in the simulation (enabled on an active object).
  bool IsInWorld() const { return body_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsBody;

  void Leave();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float sleepLinear_ = 0.8f;
  float sleepAngular_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool continuous_ = false;
  // The velocities while the body is out of the world (kept when it leaves, applied when it
  // enters); while it is in, Bullet holds them.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  PhysicsWorld* world_ = nullptr;
  PhysicsBody* body_ = nullptr;
};

}  // namespace engine
