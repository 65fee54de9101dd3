#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere; the radius is scaled by the largest component of the object's lossy scale.
class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}

  float Radius() const { return radius_; }
  // Metres in local units, greater than 0.
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
