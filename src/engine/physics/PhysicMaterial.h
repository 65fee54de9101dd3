#pragma once

#include <string>
#include <utility>

#include "engine/physics/PhysicMaterialCombine.h"

namespace engine {

// The surface of a collider: how it bounces and how it grips. Shared between colliders through
// std::shared_ptr and mutable: a change (a new bounciness before a throw) applies to every
// contact computed from the next physics step on, also for bodies already touching.
//
// Friction follows Coulomb's law with two coefficients: static friction while the two surfaces
// do not slide at the contact point (a ball that rolls without slipping, a box at rest on a
// slope), dynamic friction while they slide faster than StickSpeed. Rolling friction is a length
// in metres: the torque that resists rolling is rolling friction x normal force, so a solid ball
// of radius r rolling on a flat floor slows down by rolling friction x g / (1.4 r) per second.
class PhysicMaterial {
 public:
  // Below this sliding speed at the contact point (m/s) static friction applies.
  static constexpr float kStickSpeed = 0.01f;

  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Restitution: 0 keeps nothing of the approach speed, 1 all of it. Clamped to [0, 1].
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float value);
  // Coefficients, at least 0; values above 1 are allowed (rubber).
  float DynamicFriction() const { return dynamicFriction_; }
  void SetDynamicFriction(float value);
  float StaticFriction() const { return staticFriction_; }
  void SetStaticFriction(float value);
  // Metres, at least 0; see above.
  float RollingFriction() const { return rollingFriction_; }
  void SetRollingFriction(float value);

  PhysicMaterialCombine BounceCombine() const { return bounceCombine_; }
  void SetBounceCombine(PhysicMaterialCombine mode) { bounceCombine_ = mode; }
  // Applies to the static, dynamic and rolling friction alike.
  PhysicMaterialCombine FrictionCombine() const { return frictionCombine_; }
  void SetFrictionCombine(PhysicMaterialCombine mode) { frictionCombine_ = mode; }

  // The contact value of `a` (asking for `modeA`) against `b` (asking for `modeB`).
  static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
  // The values a collider without a material uses.
  static const PhysicMaterial& Default();

 private:
  std::string name_;
  float bounciness_ = 0.0f;
  float dynamicFriction_ = 0.6f;
  float staticFriction_ = 0.6f;
  float rollingFriction_ = 0.0f;
  PhysicMaterialCombine bounceCombine_ = PhysicMaterialCombine::Average;
  PhysicMaterialCombine frictionCombine_ = PhysicMaterialCombine::Average;
};

}  // namespace engine
