#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// Where a ray met a collider.
struct RaycastHit {
  glm::vec3 point{0.0f};   // world space
  glm::vec3 normal{0.0f};  // unit surface normal at the point, facing the ray's origin
  float distance = 0.0f;   // metres from the ray's origin
  Ref<Collider> collider;
  Ref<SceneObject> object;   // the collider's object
  Ref<Rigidbody> rigidbody;  // the body the collider belongs to; null for a static collider
};

}  // namespace engine
