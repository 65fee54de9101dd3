/*
 * Keeps a body's settings in member fields and passes them on to the Bullet body when there is
 * one. Setters check the value, store it, then call an Apply method of PhysicsBody, which reads
 * the stored value back, so the store must come first. Velocities have one home at a time: Bullet
 * while its body exists, the fields otherwise. Poses follow the same split between Bullet and the
 * owning object.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/PhysicsBody.h"

namespace engine {
namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A usable rotation: finite and not of zero length; it is normalised.
bool Usable(glm::quat& q) {
  // A NaN or infinite component makes the length non-finite, so one test covers all four. The
  // lower bound keeps the division below from blowing up.
  const float length = glm::length(q);
  if (!std::isfinite(length) || length < 1e-6f)
    return false;
  q /= length;
  return true;
}

// Hands ok back unchanged so that a setter can test, warn and return early in one condition,
// leaving the old value in place.
bool Accept(bool ok, const Rigidbody& body, const char* what) {
  if (!ok)
    Log::Warning("Rigidbody of '" + body.Owner().Name() + "': " + what + " refused.");
  return ok;
}

}  // namespace

Rigidbody::~Rigidbody() {
  Leave();
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Install(World()).Enter(*this);
}

void Rigidbody::OnDisable() {
  Leave();
}

void Rigidbody::OnDestroy() {
  Leave();
}

void Rigidbody::Leave() {
  // A body that never entered a world has none to leave.
  if (world_)
    world_->Leave(*this);
}

void Rigidbody::SetMass(float kg) {
  // AddForce divides by the mass, so 0 must not get in.
  if (!Accept(std::isfinite(kg) && kg > 0.0f, *this, "a mass that is not above 0"))
    return;
  mass_ = kg;
  // While the body is kinematic, ApplyMass gives Bullet a mass of 0; mass_ takes effect when
  // SetKinematic(false) applies it again.
  if (body_)
    body_->ApplyMass();
}

void Rigidbody::SetDrag(float perSecond) {
  if (!Accept(std::isfinite(perSecond) && perSecond >= 0.0f, *this, "a negative or non-finite drag"))
    return;
  // With a 0.02 s step, a drag of 5 scales the velocity by 1 / 1.1, about 0.91, per step.
  drag_ = perSecond;
  if (body_)
    body_->ApplyDamping();
}

void Rigidbody::SetAngularDrag(float perSecond) {
  if (!Accept(std::isfinite(perSecond) && perSecond >= 0.0f, *this, "a negative or non-finite angular drag"))
    return;
  angularDrag_ = perSecond;
  if (body_)
    body_->ApplyDamping();
}

void Rigidbody::SetKinematic(bool kinematic) {
  // A repeated call must not reach ApplyKinematic, which zeroes a kinematic body's velocities and
  // restarts a dynamic body's sleep timer.
  if (kinematic_ == kinematic)
    return;
  kinematic_ = kinematic;
  // Clears the stored velocities too, or a body frozen outside the world could get its old speed
  // back later.
  if (kinematic) {
    velocity_ = glm::vec3(0.0f);
    angularVelocity_ = glm::vec3(0.0f);
  }
  if (body_)
    body_->ApplyKinematic();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (body_) {
    body_->ApplyGravity();
    // Bullet does not move a sleeping body, so a resting one has to be woken to feel the change.
    if (!kinematic_ && body_->RigidBody())
      body_->RigidBody()->activate(true);
  }
}

void Rigidbody::SetContinuousCollisionDetection(bool continuous) {
  continuous_ = continuous;
  if (body_)
    body_->ApplyContinuous();
}

glm::vec3 Rigidbody::Velocity() const {
  if (body_ && body_->RigidBody())
    return ToGlm(body_->RigidBody()->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (!Accept(Finite(velocity), *this, "a non-finite velocity"))
    return;
  if (kinematic_)
    return;
  if (btRigidBody* rigid = body_ ? body_->RigidBody() : nullptr) {
    rigid->setLinearVelocity(ToBullet(velocity));
    rigid->activate(true);
  } else {
    // PhysicsBody::Build reads this field when it first creates the Bullet body.
    velocity_ = velocity;
  }
}

glm::vec3 Rigidbody::AngularVelocity() const {
  if (body_ && body_->RigidBody())
    return ToGlm(body_->RigidBody()->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
  if (!Accept(Finite(angularVelocity), *this, "a non-finite angular velocity"))
    return;
  if (kinematic_)
    return;
  if (btRigidBody* rigid = body_ ? body_->RigidBody() : nullptr) {
    rigid->setAngularVelocity(ToBullet(angularVelocity));
    rigid->activate(true);
  } else {
    angularVelocity_ = angularVelocity;
  }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Accept(Finite(force), *this, "a non-finite force"))
    return;
  if (kinematic_)
    return;
  btRigidBody* rigid = body_ ? body_->RigidBody() : nullptr;
  if (!rigid) {
    // Out of the world there is no step for a force to act over; the instant kinds still count.
    if (mode == ForceMode::Impulse)
      velocity_ += force / mass_;
    // The impulse above is divided by the mass, this is not: 10 on a 2 kg body adds 5 m/s there
    // and 10 m/s here.
    if (mode == ForceMode::VelocityChange)
      velocity_ += force;
    return;
  }
  const btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      rigid->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides the force by the mass again: 3 m/s² on 2 kg is applied as 6 N.
      rigid->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      rigid->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rigid->setLinearVelocity(rigid->getLinearVelocity() + f);
      break;
  }
  rigid->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!Accept(Finite(torque), *this, "a non-finite torque"))
    return;
  if (kinematic_)
    return;
  btRigidBody* rigid = body_ ? body_->RigidBody() : nullptr;
  if (!rigid) {
    // Turning a torque impulse into a velocity takes the inertia, which PhysicsBody works out for
    // the Bullet body; a VelocityChange needs none.
    if (mode == ForceMode::VelocityChange)
      angularVelocity_ += torque;
    return;
  }
  const btVector3 t = ToBullet(torque);
  switch (mode) {
    case ForceMode::Force:
      rigid->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // The torque that gives this angular acceleration: inertia (world) x acceleration.
      const btMatrix3x3& inverse = rigid->getInvInertiaTensorWorld();
      // A zero determinant means the inverse inertia cannot be inverted back, so no torque is
      // applied.
      if (inverse.determinant() != 0)
        rigid->applyTorque(inverse.inverse() * t);
      break;
    }
    case ForceMode::Impulse:
      rigid->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rigid->setAngularVelocity(rigid->getAngularVelocity() + t);
      break;
  }
  rigid->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* rigid = body_ ? body_->RigidBody() : nullptr;
  return rigid && rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rigid = body_ ? body_->RigidBody() : nullptr) {
    // PhysicsBody holds kinematic bodies at DISABLE_DEACTIVATION, so they have no sleep to be
    // woken from.
    if (!kinematic_)
      rigid->activate(true);
  }
}

void Rigidbody::SetSleepThresholds(float linear, float angular) {
  // Both values are checked before either is stored, so a refused call leaves the old pair whole.
  if (!Accept(std::isfinite(linear) && std::isfinite(angular) && linear >= 0.0f && angular >= 0.0f, *this,
              "a negative or non-finite sleep threshold")) {
    return;
  }
  sleepLinear_ = linear;
  sleepAngular_ = angular;
  if (body_)
    body_->ApplySleepThresholds();
}

glm::vec3 Rigidbody::Position() const {
  if (body_ && body_->RigidBody())
    return ToGlm(body_->RigidBody()->getWorldTransform().getOrigin());
  return Owner().Position();
}

glm::quat Rigidbody::Rotation() const {
  if (body_ && body_->RigidBody())
    return ToGlm(body_->RigidBody()->getWorldTransform().getRotation());
  return Owner().Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& position) {
  if (!Accept(Finite(position), *this, "a non-finite position"))
    return;
  if (body_) {
    // Teleport takes a whole pose, so the half that stays is read from the body. It also records
    // the pose as synced, which keeps the next step from taking it for a move by game code.
    body_->Teleport(position, Rotation());
  } else {
    Owner().SetPosition(position);
  }
}

void Rigidbody::SetRotation(const glm::quat& requested) {
  // Usable normalises in place, so it works on a copy.
  glm::quat rotation = requested;
  if (!Accept(Usable(rotation), *this, "a rotation that is not a finite quaternion"))
    return;
  if (body_) {
    body_->Teleport(Position(), rotation);
  } else {
    Owner().SetRotation(rotation);
  }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  if (!Accept(Finite(position), *this, "a non-finite position"))
    return;
  if (body_ && kinematic_) {
    // Null leaves that half of the target alone, so MovePosition and MoveRotation called before
    // the same step combine into one move.
    body_->SetMoveTarget(&position, nullptr);
  } else {
    SetPosition(position);
  }
}

void Rigidbody::MoveRotation(const glm::quat& requested) {
  glm::quat rotation = requested;
  if (!Accept(Usable(rotation), *this, "a rotation that is not a finite quaternion"))
    return;
  if (body_ && kinematic_) {
    body_->SetMoveTarget(nullptr, &rotation);
  } else {
    SetRotation(rotation);
  }
}

}  // namespace engine
