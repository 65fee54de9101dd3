#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// What Component::OnCollisionEnter receives when its object's collider starts touching another.
// Both objects get one, each seen from its own side: `collider` is always the other one.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<SceneObject> object;     // its object
  Ref<Rigidbody> rigidbody;    // its rigid body; null when the other collider is static
  std::string tag;             // its object's tag when the contact began
  Ref<Collider> thisCollider;  // the receiving object's own collider of this contact
  // World-space point between the two surfaces, and the unit normal there, pointing from the
  // other collider towards this one (the way this object is pushed).
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  // This body's linear velocity minus the other's, both taken at the start of the step in which
  // the contact began (before the solver changed them); m/s. Zero for a static side.
  glm::vec3 relativeVelocity{0.0f};

  bool CompareTag(const std::string& other) const { return tag == other; }
};

}  // namespace engine
