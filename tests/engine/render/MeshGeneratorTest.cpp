/*
 * Builds each generated shape and checks its geometry rather than exact vertex lists: triangle
 * counts, unit normals, tangents lying in the surface, and winding that agrees with the normals.
 * Closedness is judged by welding vertices by position and then counting how often each edge is
 * walked in each direction. The last test applies the same check to a mesh built by hand, then
 * feeds it bad data to see validity fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/MeshGenerator.h"

namespace engine {
namespace {

// Vertices on a uv seam or a shared edge are separate vertices at the same place: weld them by
// position so that closedness and orientation can be checked on the surface itself.
std::vector<int> WeldByPosition(const Mesh& mesh) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> welded;
  for (const auto& p : mesh.Positions()) {
    // Rounding to a grid of 0.0001 lets float noise on a seam fall away: 0.5 and 0.50001 both give
    // 5000. Distinct vertices nearer than that would merge too, so test shapes must not be that
    // fine.
    const auto key =
        std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    // A repeated position keeps the id it first got; a new one takes the map's size before
    // insertion, so ids run 0, 1, 2 without gaps.
    welded.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
  }
  return welded;
}

struct EdgeUse {
  int forward = 0;   // a -> b with a < b
  int backward = 0;  // b -> a
};

// Closed and consistently wound: every edge borders exactly two triangles that walk it in
// opposite directions. Degenerate triangles (a welded pole) are skipped.
::testing::AssertionResult ClosedAndConsistent(const Mesh& mesh) {
  const std::vector<int> id = WeldByPosition(mesh);
  std::map<std::pair<int, int>, EdgeUse> edges;
  const auto& idx = mesh.Indices();
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const int v[3] = {id[idx[t]], id[idx[t + 1]], id[idx[t + 2]]};
    // Left in, a triangle p, p, q would walk p-q once each way on top of its real neighbours, and
    // a sound pole would be reported as broken.
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
      continue;
    for (int k = 0; k < 3; ++k) {
      const int a = v[k], b = v[(k + 1) % 3];
      // The smaller id always comes first in the key, so 2 -> 5 and 5 -> 2 land in the same entry,
      // one as forward and the other as backward.
      if (a < b) {
        ++edges[{a, b}].forward;
      } else {
        ++edges[{b, a}].backward;
      }
    }
  }
  for (const auto& [edge, use] : edges) {
    // A rim edge shows up as 1 and 0, and a neighbour wound the wrong way as 2 and 0.
    if (use.forward != 1 || use.backward != 1) {
      return ::testing::AssertionFailure()
             << "edge " << edge.first << "-" << edge.second << " walked " << use.forward
             << " times one way and " << use.backward << " the other";
    }
  }
  return ::testing::AssertionSuccess();
}

struct Case {
  std::string name;
  MeshHandle mesh;
  std::size_t triangles;
  bool closed;
};

std::vector<Case> Cases() {
  // Counts are written as products to show their origin: the cylinder's 4 * 16 is two triangles
  // per side strip plus one in each cap. The last torus asks for 1 and -4 segments and must come
  // out as 3 by 3, 18 triangles.
  return {
      {"default sphere", MeshGenerator::Sphere(), 2u * 32u * 19u, true},
      {"coarse sphere", MeshGenerator::Sphere(1.0f, 3, 2), 2u * 3u * 1u, true},
      {"box", MeshGenerator::Box({1.0f, 2.0f, 3.0f}), 12u, true},
      {"cylinder", MeshGenerator::Cylinder(0.5f, 2.0f, 16), 4u * 16u, true},
      {"plane", MeshGenerator::Plane(4.0f, 16.0f, 4, 8), 2u * 4u * 8u, false},
      {"torus", MeshGenerator::Torus(1.0f, 0.25f, 24, 12), 2u * 24u * 12u, true},
      {"counts below the minimum", MeshGenerator::Torus(1.0f, 0.25f, 1, -4), 2u * 3u * 3u, true},
  };
}

TEST(MeshGeneratorTest, CountsNormalsTangentsAndWinding) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    // These are ASSERTs because the loops below index the arrays directly; a short array or a bad
    // index has to stop the test first.
    ASSERT_TRUE(m.Valid());
    EXPECT_EQ(m.TriangleCount(), c.triangles);
    ASSERT_EQ(m.Normals().size(), m.VertexCount());
    ASSERT_EQ(m.Uvs().size(), m.VertexCount());
    ASSERT_EQ(m.Tangents().size(), m.VertexCount());
    for (std::size_t i = 0; i < m.VertexCount(); ++i) {
      EXPECT_NEAR(glm::length(m.Normals()[i]), 1.0f, 1e-4f) << "normal " << i;
      const glm::vec3 t(m.Tangents()[i]);
      EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f) << "tangent " << i;
      EXPECT_NEAR(glm::dot(t, m.Normals()[i]), 0.0f, 1e-4f) << "tangent " << i << " is not in the surface";
    }
    // Each triangle's own normal (from its winding) agrees with its vertices' normals: the
    // renderer culls by winding and lights by the normals.
    const auto& idx = m.Indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      const glm::vec3 &a = m.Positions()[idx[t]], &b = m.Positions()[idx[t + 1]],
                      &d = m.Positions()[idx[t + 2]];
      const glm::vec3 face = glm::cross(b - a, d - a);
      // A triangle collapsed to a line or point has no facing to compare.
      if (glm::length(face) < 1e-9f)
        continue;
      const glm::vec3 vertexNormals = m.Normals()[idx[t]] + m.Normals()[idx[t + 1]] + m.Normals()[idx[t + 2]];
      EXPECT_GT(glm::dot(face, vertexNormals), 0.0f) << "triangle " << t / 3 << " is wound inward";
    }
    // The plane has to fail this check, since its rim edges border one triangle each.
    EXPECT_EQ(static_cast<bool>(ClosedAndConsistent(m)), c.closed) << ClosedAndConsistent(m).message();
  }
}

TEST(MeshGeneratorTest, BallSphereIsWithinTheSoftwareRendererBudgetAndRound) {
  const float radius = 0.055f;
  // The default counts give 2 * 32 * 19 = 1216 triangles, inside the range below.
  const MeshHandle ball = MeshGenerator::Sphere(radius);
  EXPECT_GE(ball->TriangleCount(), 1000u);
  EXPECT_LE(ball->TriangleCount(), 1500u);
  for (const auto& p : ball->Positions())
    EXPECT_NEAR(glm::length(p), radius, 1e-6f);
  EXPECT_NEAR(ball->LocalBounds().min.y, -radius, 1e-6f);
  EXPECT_NEAR(ball->LocalBounds().max.x, radius, 1e-4f);
}

TEST(MeshGeneratorTest, BoxAndPlaneSpanTheirSizes) {
  const Bounds box = MeshGenerator::Box({1.0f, 2.0f, 3.0f})->LocalBounds();
  EXPECT_EQ(box.min, glm::vec3(-0.5f, -1.0f, -1.5f));
  EXPECT_EQ(box.max, glm::vec3(0.5f, 1.0f, 1.5f));
  const MeshHandle plane = MeshGenerator::Plane(4.0f, 16.0f, 4, 8);
  EXPECT_EQ(plane->LocalBounds().Size(), glm::vec3(4.0f, 0.0f, 16.0f));
  for (const auto& n : plane->Normals())
    EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

TEST(MeshTest, BuiltInCodeGetsOutwardNormalsAndRefusesBadIndices) {
  // A tetrahedron wound outward, with shared vertices.
  Mesh m("tetra");
  m.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Face 0, 2, 1 lies in z = 0, and y cross x points to -z, away from vertex 3.
  m.SetIndices({0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
  ASSERT_TRUE(m.Valid());
  m.RecalculateNormals();
  const glm::vec3 centroid(0.25f);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(glm::length(m.Normals()[i]), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(m.Normals()[i], m.Positions()[i] - centroid), 0.0f) << "vertex " << i;
  }
  EXPECT_TRUE(ClosedAndConsistent(m));

  const auto before = m.Version();
  // SetIndices takes the bad index and still raises the version; only Valid() reports the problem.
  m.SetIndices({0, 1, 4});
  EXPECT_GT(m.Version(), before);
  EXPECT_FALSE(m.Valid()) << "index 4 of 4 vertices";
  m.SetIndices({0, 1});
  EXPECT_FALSE(m.Valid()) << "not whole triangles";
  // Good indices go back first, so that the uv count alone can make the mesh invalid.
  m.SetIndices({0, 1, 2});
  m.SetUvs({{0, 0}});
  EXPECT_FALSE(m.Valid()) << "one uv for four vertices";
}

}  // namespace
}  // namespace engine
