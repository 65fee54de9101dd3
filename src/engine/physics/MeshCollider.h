#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh for static scenery (a court surface, a ramp). It collides on both faces of
// every triangle. Only static: on an object with a Rigidbody the mesh is left out of the body
// (with an error in the log), since a moving triangle soup has no inside to push out of.
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(Kind::Mesh) {}

  // Vertices in local units; three indices per triangle. Indices out of range, or a count that
  // is not a multiple of three, refuse the whole mesh (the old one stays).
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  const std::vector<glm::vec3>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  std::size_t TriangleCount() const { return indices_.size() / 3; }

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace engine
