#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// An oriented box; the size (full edge lengths) is scaled by the object's lossy scale.
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}

  const glm::vec3& Size() const { return size_; }
  // Every edge greater than 0.
  void SetSize(const glm::vec3& size);

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace engine
