/*
 * Checks the launch velocity of a throw and the points of its drawn arc against hand-worked
 * numbers. One form of the launch helper is given the gravity; the other reads it from the physics
 * world, which must be installed in a Runtime first. The drawn arc is a separate curve of set
 * height, not the path of that launch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/PhysicsHelper.h"

namespace bocce {
namespace {

TEST(PhysicsHelperThrowSpeed, LaunchesAtFortyFiveDegreesWithTheRangeSpeed) {
  struct Case {
    const char* what;
    glm::vec3 origin, target;
    float speed;
    glm::vec3 direction;
  };
  const float s = std::sqrt(0.5f);
  // On level ground a 45 degree launch needs a squared speed of gravity times distance: 9.81 * 10
  // = 98.1, so 9.905. In the last row 3 m across and 4 m along make 5 m, hence the shares 0.6 and
  // 0.8.
  const Case cases[] = {
      {"flat, 10 m along z", {0, 0, 0}, {0, 0, 10}, 9.905f, {0, s, s}},
      {"from the throwing spot, 10 m, 0.05 lower",
       {0, 0.2f, 6.7f},
       {0, 0.15f, -3.3f},
       std::sqrt(9.81f * 9.95f),
       {0, s, -s}},
      {"sideways and down the court",
       {0, 0.2f, 6.7f},
       {3, 0.2f, 2.7f},
       std::sqrt(9.81f * 5.0f),
       {0.6f * s, s, -0.8f * s}},
  };
  for (const Case& c : cases) {
    const glm::vec3 v = PhysicsHelper::CalculateBestThrowSpeed(c.origin, c.target, 9.81f);
    EXPECT_NEAR(glm::length(v), c.speed, 1e-3f) << c.what;
    EXPECT_NEAR(glm::distance(glm::normalize(v), c.direction), 0.0f, 1e-5f) << c.what;
  }
  // A target straight above or below gives no direction; no launch rather than not-a-number.
  EXPECT_EQ(PhysicsHelper::CalculateBestThrowSpeed({1, 0, 1}, {1, 3, 1}, 9.81f), glm::vec3(0.0f));
}

TEST(PhysicsHelperThrowSpeed, ReadsTheGravityOfThePhysicsWorld) {
  engine::Runtime rt;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Install(rt);
  EXPECT_NEAR(glm::length(PhysicsHelper::CalculateBestThrowSpeed({0, 0, 0}, {0, 0, 10})), 9.905f, 1e-3f);
  // Changed after a first call, so a gravity remembered from that call would fail below.
  world.SetGravity({0.0f, -4.0f, 0.0f});
  EXPECT_NEAR(glm::length(PhysicsHelper::CalculateBestThrowSpeed({0, 0, 0}, {0, 0, 10})), std::sqrt(40.0f),
              1e-4f);
}

TEST(PhysicsHelperTrajectory, ADrawnArcOfAbsoluteHeightTwoSinPiT) {
  // The stale point must vanish: the call replaces the contents and does not append.
  std::vector<glm::vec3> points{{9, 9, 9}};
  PhysicsHelper::GetTrajectoryPoints({0, 0, 0}, {4, 0, 0}, 4, points);
  ASSERT_EQ(points.size(), 4u);
  // The start is left out and the end included, so t runs 1/4, 1/2, 3/4, 1.
  const float heights[] = {1.41421f, 2.0f, 1.41421f, 0.0f};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].x, static_cast<float>(i + 1), 1e-5f) << i;
    EXPECT_NEAR(points[i].y, heights[i], 1e-5f) << i;
    EXPECT_EQ(points[i].z, 0.0f) << i;
  }
  // The heights ignore the ends' own heights.
  PhysicsHelper::GetTrajectoryPoints({0, 5, 6.7f}, {0, 5, -3.3f}, 2, points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].y, 2.0f, 1e-5f);
  EXPECT_NEAR(points[0].z, 1.7f, 1e-5f);
  for (int none : {0, -3}) {
    PhysicsHelper::GetTrajectoryPoints({0, 0, 0}, {4, 0, 0}, none, points);
    EXPECT_TRUE(points.empty()) << none;
  }
}

}  // namespace
}  // namespace bocce
