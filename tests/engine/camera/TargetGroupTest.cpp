/*
 * Checks how a weighted list of spheres is reduced to one centre and one bounding radius, and when
 * the group falls back to its own position. The fixture supplies a group, and each test adds
 * targets and reads the result back. No test steps the runtime, so a moved or destroyed target has
 * to show up in the very next query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/camera/TargetGroup.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::TargetGroup;

class TargetGroupTest : public testing_support::RuntimeFixture {
 protected:
  // Each call creates a further object, so targets of earlier table rows still exist; only Clear()
  // keeps them out of the sums.
  SceneObject& At(const glm::vec3& p) {
    SceneObject& o = rt.CreateObject("Target");
    o.SetPosition(p);
    return o;
  }
  // Must stay declared before group, whose initialiser uses it.
  SceneObject& groupObject = rt.CreateObject("Group");
  TargetGroup& group = groupObject.AddComponent<TargetGroup>();
};

// The expected centre is the weighted mean of the positions. The radius is the largest (distance
// to centre + radius) * weight / greatest weight: for weights 2 and 1 at z 0 and 3, the centre is
// z = 1 and the light target of radius 3 gives (2 + 3) * 0.5 = 2.5.
struct BoundsCase {
  const char* name;
  struct T {
    glm::vec3 position;
    float weight;
    float radius;
  };
  std::vector<T> targets;
  glm::vec3 centre;
  float radius;
};

TEST_F(TargetGroupTest, WeightedCentreAndBoundingRadius) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<BoundsCase> cases = {
      {"one target is its own centre, its radius the bound", {{{1, 2, 3}, 1, 0.5f}}, {1, 2, 3}, 0.5f},
      {"equal weights: midpoint, half the gap plus the radius",
       {{{-2, 0, 0}, 1, 0.25f}, {{2, 0, 0}, 1, 0.25f}},
       {0, 0, 0},
       2.25f},
      // Centre (1,0,0): the heavy one is 1 m away at full share, the light one 3 m at a third.
      {"a heavier target pulls the centre and counts more",
       {{{0, 0, 0}, 3, 0}, {{4, 0, 0}, 1, 0}},
       {1, 0, 0},
       1.0f},
      {"the light target's radius shrinks with its share",
       {{{0, 0, 0}, 2, 0}, {{0, 0, 3}, 1, 3}},
       {0, 0, 1},
       2.5f},
      {"a weight of 0 leaves a target out",
       {{{0, 0, 0}, 1, 0}, {{2, 0, 0}, 1, 0}, {{100, 0, 0}, 0, 50}},
       {1, 0, 0},
       1.0f},
      {"negative and NaN weights count as 0",
       {{{5, 0, 0}, 1, 0}, {{-9, 0, 0}, -4, 0}, {{0, 9, 0}, nan, 0}},
       {5, 0, 0},
       0.0f},
      {"a negative radius counts as 0", {{{0, 0, 0}, 1, -3}}, {0, 0, 0}, 0.0f},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    group.Clear();
    for (const auto& t : c.targets)
      group.AddTarget(&At(t.position), t.weight, t.radius);
    const TargetGroup::Bounds b = group.ComputeBounds();
    // Each row has at least one positive weight.
    EXPECT_FALSE(b.empty);
    EXPECT_NEAR(b.centre.x, c.centre.x, 1e-5f);
    EXPECT_NEAR(b.centre.y, c.centre.y, 1e-5f);
    EXPECT_NEAR(b.centre.z, c.centre.z, 1e-5f);
    EXPECT_NEAR(b.radius, c.radius, 1e-5f);
  }
}

TEST_F(TargetGroupTest, EmptyOrWeightlessGroupFallsBackToItsOwnPosition) {
  groupObject.SetPosition({7, 1, -2});
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(group.Centre(), glm::vec3(7, 1, -2));
  EXPECT_EQ(group.BoundingRadius(), 0.0f);

  // Emptiness is a matter of weight, not of list length: two live targets with a weight sum of 0
  // leave no mean to take.
  group.AddTarget(&At({1, 0, 0}), 0.0f, 1.0f);
  group.AddTarget(&At({3, 0, 0}), 0.0f, 1.0f);
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(group.Centre(), glm::vec3(7, 1, -2));
}

TEST_F(TargetGroupTest, DestroyedTargetsDropOutAndTheCentreFollowsMovingOnes) {
  SceneObject& a = At({0, 0, 0});
  SceneObject& b = At({4, 0, 0});
  group.AddTarget(&a, 1, 0);
  group.AddTarget(&b, 1, 0);
  EXPECT_NEAR(group.Centre().x, 2.0f, 1e-6f);

  b.SetPosition({8, 0, 0});
  EXPECT_NEAR(group.Centre().x, 4.0f, 1e-6f);

  rt.Destroy(b);
  EXPECT_NEAR(group.Centre().x, 0.0f, 1e-6f);
  EXPECT_EQ(group.Targets().size(), 2u) << "the list is the caller's; only the framing skips the dead";

  rt.Destroy(a);
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(group.Centre(), groupObject.Position());
}

TEST_F(TargetGroupTest, RemoveTargetAndSetTargetsReplaceTheList) {
  SceneObject& a = At({0, 0, 0});
  SceneObject& b = At({2, 0, 0});
  // An entry listed twice counts twice, so the mean is (0 + 2 + 0) / 3.
  group.SetTargets({{&a, 1, 0}, {&b, 1, 0}, {&a, 1, 0}});
  EXPECT_NEAR(group.Centre().x, 2.0f / 3.0f, 1e-6f);
  // Removes both entries of a, not just the first.
  group.RemoveTarget(&a);
  ASSERT_EQ(group.Targets().size(), 1u);
  EXPECT_EQ(group.Centre(), glm::vec3(2, 0, 0));
}

}  // namespace
