/*
 * Checks the vertices that LineRenderer::BuildGeometry makes for a given eye position, with a
 * runtime and one scene object but no window. The tests set points, width and colours, build into
 * `out`, and read positions, colours and texture coordinates back. They clear `out` before each
 * further build, so that earlier vertices can't be mistaken for new ones.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"

namespace engine {
namespace {

class RenderLineGeometryTest : public ::testing::Test {
 protected:
  Runtime rt;
  SceneObject& object = rt.CreateObject("Line");
  LineRenderer& line = object.AddComponent<LineRenderer>();
  std::vector<ColorVertex> out;
};

TEST_F(RenderLineGeometryTest, EachSegmentIsAQuadFacingTheEyeWithItsOwnTextureSpan) {
  // Two segments of 1 m and 3 m along +x, seen from above.
  line.SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
  line.SetWidth(0.2f, 0.6f);
  line.SetColors(Color{1, 0, 0, 1}, Color{0, 0, 1, 0});
  line.BuildGeometry({2, 10, 0}, out);
  ASSERT_EQ(out.size(), 12u);
  for (const auto& v : out)
    EXPECT_NEAR(v.position.y, 0.0f, 1e-6f) << "the strip lies flat when seen from above";

  // Takes the smallest and largest u of the segment's six vertices, so the check doesn't depend on
  // their order within the quad.
  auto spanU = [&](std::size_t segment) {
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t i = segment * 6; i < segment * 6 + 6; ++i) {
      lo = std::min(lo, out[i].uv.x);
      hi = std::max(hi, out[i].uv.x);
    }
    return std::pair{lo, hi};
  };
  EXPECT_EQ(spanU(0), (std::pair{0.0f, 1.0f}));
  EXPECT_EQ(spanU(1), (std::pair{0.0f, 1.0f}));

  // Width and colour follow the length: the middle point is a quarter of the way.
  const ColorVertex& start = out[0];
  EXPECT_NEAR(std::fabs(start.position.z) * 2.0f, 0.2f, 1e-5f);
  EXPECT_EQ(start.color, glm::vec4(1, 0, 0, 1));
  const ColorVertex& joint = out[6];
  EXPECT_NEAR(joint.position.x, 1.0f, 1e-5f);
  // 0.2 + 0.25 * (0.6 - 0.2) = 0.3; the vertex lies half a width from the line, hence the
  // doubling.
  EXPECT_NEAR(std::fabs(joint.position.z) * 2.0f, 0.3f, 1e-5f);
  EXPECT_NEAR(joint.color.x, 0.75f, 1e-5f);
  EXPECT_NEAR(joint.color.w, 0.75f, 1e-5f);

  out.clear();
  line.SetTextureMode(LineRenderer::TextureMode::Stretch);
  line.BuildGeometry({2, 10, 0}, out);
  // Stretch shares one texture span by length: the first metre of four ends at u = 0.25.
  EXPECT_EQ(spanU(0), (std::pair{0.0f, 0.25f}));
  EXPECT_EQ(spanU(1), (std::pair{0.25f, 1.0f}));
}

TEST_F(RenderLineGeometryTest, TurnsToTheEyeAndFollowsItsObjectInLocalSpace) {
  line.SetPositions({{0, 0, 0}, {0, 0, 2}});
  line.SetWidth(0.5f);
  line.BuildGeometry({5, 0, 1}, out);  // from the side: the strip stands up
  ASSERT_EQ(out.size(), 6u);
  for (const auto& v : out)
    EXPECT_NEAR(v.position.x, 0.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(out[0].position.y), 0.25f, 1e-6f);

  out.clear();
  line.SetUseWorldSpace(false);
  object.SetPosition({10, 0, 0});
  // The eye moves by the same 10 m as the object, so the strip is still seen from the side.
  line.BuildGeometry({15, 0, 1}, out);
  for (const auto& v : out)
    EXPECT_NEAR(v.position.x, 10.0f, 1e-5f);

  out.clear();
  line.SetPositionCount(1);
  line.BuildGeometry({0, 10, 0}, out);
  EXPECT_TRUE(out.empty()) << "one point is no line";
}

}  // namespace
}  // namespace engine
