/*
 * Builds the primitive meshes from formulas. Each shape fills a local Builder with vertices, joins
 * them into triangles by index, and hands the arrays to a Mesh through Finish, which also derives
 * the tangents. Normals are written analytically rather than computed from the triangles, so the
 * winding has to be kept in agreement with them by hand. Closed shapes repeat their first column
 * of vertices at the end, since one vertex cannot hold both u = 0 and u = 1. Only the counts are
 * clamped; radii and sizes are used as given.
 */
#include "engine/render/MeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Collects one mesh. Add pushes to the three vertex arrays together, which keeps them the same
// length as Valid() requires, and returns the index that Triangle takes.
struct Builder {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

  std::uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
  }

  // For a grid of (columns + 1) x (rows + 1) vertices laid out row after row starting at `first`,
  // where a step along a row, then a step across rows, turns about the outward normal.
  void Grid(std::uint32_t first, int columns, int rows) {
    // Vertices per row, one more than the cells. With 3 columns and first = 0 the stride is 4, and
    // the first cell gives triangles (0, 1, 4) and (1, 5, 4), both turning the same way.
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const std::uint32_t a =
            first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
        Triangle(a, a + 1, a + stride);
        Triangle(a + 1, a + stride + 1, a + stride);
      }
    }
  }

  // Moves the arrays out, so a Builder makes one mesh. Tangents come last because
  // RecalculateTangents returns early unless positions, normals, uvs and indices are all in place.
  MeshHandle Finish(std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateTangents();
    return mesh;
  }
};

}  // namespace

MeshHandle MeshGenerator::Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Builder b;
  // Rings of segments + 1 vertices (the seam is doubled so that u runs 0..1), from the north pole.
  for (int r = 0; r <= rings; ++r) {
    // Runs from 0 at the north pole to pi at the south pole, so v falls from 1 to 0 as r grows.
    const float theta = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
      b.Add(n * radius, n,
            {static_cast<float>(s) / static_cast<float>(segments),
             1.0f - static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Rows go downwards here, so Grid's order would face inward. At a point facing +z, down (-y)
      // cross the next segment (+x) gives +z, which is outward.
      const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      // Next ring then next segment turns outward; the pole rows have one triangle per quad.
      if (r != 0)
        b.Triangle(a, a + stride, a + 1);
      if (r != rings - 1)
        b.Triangle(a + stride, a + stride + 1, a + 1);
    }
  }
  return b.Finish("Sphere");
}

MeshHandle MeshGenerator::Box(const glm::vec3& size) {
  const glm::vec3 half = size * 0.5f;
  struct Face {
    glm::vec3 n, u, v;  // u x v == n
  };
  // Faces do not share corners, since each needs its own normal and uvs: 24 vertices in all.
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  Builder b;
  for (const Face& f : faces) {
    const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const float su = i ? 1.0f : -1.0f, sv = j ? 1.0f : -1.0f;
        // The corner is picked on a cube of -1..1 and then scaled per axis. For size (2, 4, 6) the
        // first corner of the +x face is (1, -1, 1) * (1, 2, 3) = (1, -2, 3).
        b.Add((f.n + f.u * su + f.v * sv) * half, f.n, {static_cast<float>(i), static_cast<float>(j)});
      }
    }
    b.Grid(first, 1, 1);
  }
  return b.Finish("Box");
}

MeshHandle MeshGenerator::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  Builder b;
  // The side: a bottom row and a top row.
  for (int row = 0; row < 2; ++row) {
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n{std::sin(phi), 0.0f, std::cos(phi)};
      b.Add({n.x * radius, row ? h : -h, n.z * radius}, n,
            {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(row)});
    }
  }
  // The bottom row must come first: along the row and then up turns about the outward normal.
  b.Grid(0, segments, 1);
  // The caps: a centre and a ring each.
  for (int top = 0; top < 2; ++top) {
    const float y = top ? h : -h;
    const glm::vec3 n{0.0f, top ? 1.0f : -1.0f, 0.0f};
    // Caps have vertices of their own because their normals differ from the side's. With 24
    // segments the side takes 50 vertices, so the bottom centre is 50 and the top centre 76.
    const std::uint32_t centre = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
      const float x = std::sin(phi), z = std::cos(phi);
      // v runs against z on top and along it below, so the texture is not mirrored on either cap
      // when seen from outside.
      b.Add({x * radius, y, z * radius}, n, {0.5f + 0.5f * x, 0.5f + (top ? -0.5f : 0.5f) * z});
    }
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t q = centre + 1 + static_cast<std::uint32_t>(s);
      // Increasing phi goes from +z to +x, which turns about +y; the bottom cap swaps two indices
      // to face -y.
      if (top) {
        b.Triangle(centre, q, q + 1);
      } else {
        b.Triangle(centre, q + 1, q);
      }
    }
  }
  return b.Finish("Cylinder");
}

MeshHandle MeshGenerator::Plane(float width, float depth, int cellsX, int cellsZ) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  Builder b;
  // Each row runs along +z and the rows step along +x: a step along a row, then across rows, turns
  // about +y.
  for (int i = 0; i <= cellsX; ++i) {
    for (int j = 0; j <= cellsZ; ++j) {
      const float u = static_cast<float>(i) / static_cast<float>(cellsX);
      const float v = static_cast<float>(j) / static_cast<float>(cellsZ);
      b.Add({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0.0f, 1.0f, 0.0f}, {u, v});
    }
  }
  // Rows run along z, so cellsZ is the column count. Two cells in x and three in z make 3 rows of
  // 4 vertices.
  b.Grid(0, cellsZ, cellsX);
  return b.Finish("Plane");
}

MeshHandle MeshGenerator::Torus(float majorRadius, float minorRadius, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  Builder b;
  for (int t = 0; t <= sides; ++t) {
    const float theta = kTwoPi * static_cast<float>(t) / static_cast<float>(sides);
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n{std::cos(theta) * std::sin(phi), std::sin(theta), std::cos(theta) * std::cos(phi)};
      // Distance from the y axis, between majorRadius + minorRadius outside and their difference
      // inside: 0.65 and 0.35 with the defaults.
      const float ring = majorRadius + minorRadius * std::cos(theta);
      b.Add({ring * std::sin(phi), minorRadius * std::sin(theta), ring * std::cos(phi)}, n,
            {static_cast<float>(s) / static_cast<float>(segments),
             static_cast<float>(t) / static_cast<float>(sides)});
    }
  }
  b.Grid(0, segments, sides);
  return b.Finish("Torus");
}

}  // namespace engine
