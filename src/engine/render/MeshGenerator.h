#pragma once

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// Meshes built in code, centred on the origin with y up, in metres, wound outward (see Mesh),
// with normals, uvs and tangents. Counts below are clamped to their minimums.
class MeshGenerator {
 public:
  // A uv sphere: `segments` around the y axis (min 3), `rings` from pole to pole (min 2); it has
  // 2 * segments * (rings - 1) triangles. The defaults give 1216, the budget for a ball on the
  // software renderer.
  static MeshHandle Sphere(float radius = 0.5f, int segments = 32, int rings = 20);
  // Six faces of two triangles each, with their own normals and a full 0..1 uv square.
  static MeshHandle Box(const glm::vec3& size = glm::vec3(1.0f));
  // Along y, with caps: 4 * segments triangles (min 3 segments).
  static MeshHandle Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
  // In the xz plane, facing +y: 2 * cellsX * cellsZ triangles; u follows +x and v follows +z.
  static MeshHandle Plane(float width = 10.0f, float depth = 10.0f, int cellsX = 1, int cellsZ = 1);
  // Around the y axis: `segments` around the ring (min 3), `sides` around the tube (min 3),
  // 2 * segments * sides triangles.
  static MeshHandle Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int segments = 32,
                          int sides = 16);
};

}  // namespace engine
