/*
 * Checks a triangle mesh completely before storing any of it, so a refused mesh leaves the
 * collider as it was.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  const auto refuse = [this](const std::string& why) {
    Log::Error("MeshCollider of '" + Owner().Name() + "': mesh refused, " + why + ".");
  };
  if (indices.size() % 3 != 0)
    return refuse(std::to_string(indices.size()) + " indices are not whole triangles");
  for (std::uint32_t i : indices) {
    // With no vertices every index fails here, while two empty lists pass and clear the mesh.
    if (i >= vertices.size())
      return refuse("index " + std::to_string(i) + " is out of range");
  }
  for (const glm::vec3& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return refuse("a vertex is not finite");
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Comes last, when vertices and indices belong to the same mesh again.
  ShapeChanged();
}

}  // namespace engine
