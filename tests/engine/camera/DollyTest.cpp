/*
 * Checks a path laid through waypoints and measured in metres, and a cart that moves along it at a
 * set speed. The path tests convert between distance, waypoint units and world positions, on open
 * and looped paths and under a transformed owner. The cart tests give the cart a path, speed and
 * end behaviour, step the runtime, and compare its distance with speed times game time. Degenerate
 * cases are covered too: too few or repeated waypoints, no path, and a path destroyed while in
 * use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/camera/DollyCart.h"
#include "engine/camera/DollyPath.h"
#include "engine/core/MathUtil.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::DollyCart;
using engine::DollyPath;
using engine::SceneObject;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Places the points on the xz plane at equal angles, 45 degrees apart for eight. The first point
// is not repeated at the end, because a looped path adds the closing segment itself.
std::vector<glm::vec3> Circle(float radius, int points) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < points; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(points);
    out.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
  }
  return out;
}

class DollyPathTest : public testing_support::RuntimeFixture {
 protected:
  DollyPath& path = rt.CreateObject("Showmap Path").AddComponent<DollyPath>();
};

TEST_F(DollyPathTest, EvenlySpacedPointsOnALineMakeAStraightPath) {
  path.SetWaypoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  EXPECT_NEAR(path.Length(), 20.0f, 1e-4f);
  // On this straight line along z, the distance travelled equals the z coordinate, so each sample
  // is its own expected value.
  for (float d : {0.0f, 2.5f, 7.5f, 13.0f, 20.0f})
    ExpectNear(path.PositionAtDistance(d), {0, 0, d}, 1e-4f);
  ExpectNear(path.TangentAtDistance(5), {0, 0, 1}, 1e-4f);
  ExpectNear(path.TangentAtDistance(20), {0, 0, 1}, 1e-4f);
  // An open path clamps.
  ExpectNear(path.PositionAtDistance(-3), {0, 0, 0}, 1e-6f);
  ExpectNear(path.PositionAtDistance(99), {0, 0, 20}, 1e-4f);
}

TEST_F(DollyPathTest, ThePathPassesThroughEveryWaypointAndTheirDistancesGrow) {
  // The legs are deliberately uneven: the third is about 0.22 m long between neighbours of about
  // 5.2 m and 7.5 m.
  const std::vector<glm::vec3> points = {{0, 2, 0}, {1, 2, 5}, {6, 3, 6}, {6.2f, 3, 6.1f}, {2, 1, 12}};
  path.SetWaypoints(points);
  // Starts below zero so that the first waypoint, at distance 0, passes the strict comparison.
  float previous = -1.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Whole units are waypoint indices, so unit 2 is the third point. Converting unit to distance
    // and back must return the same index.
    ExpectNear(path.PositionAtUnit(static_cast<float>(i)), points[i], 1e-4f);
    const float d = path.DistanceAtUnit(static_cast<float>(i));
    EXPECT_GT(d, previous);
    EXPECT_NEAR(path.UnitAtDistance(d), static_cast<float>(i), 1e-3f);
    previous = d;
  }
  // Unit 4 is the last of the five waypoints, where an open path ends.
  EXPECT_NEAR(path.DistanceAtUnit(4), path.Length(), 1e-4f);
  // The length is at least the sum of the straight legs, and a smooth curve not much more.
  float legs = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    legs += glm::length(points[i] - points[i - 1]);
  EXPECT_GE(path.Length(), legs - 1e-3f);
  EXPECT_LT(path.Length(), legs * 1.15f);
}

TEST_F(DollyPathTest, ALoopedCircleIsAboutItsCircumferenceAndWraps) {
  path.SetWaypoints(Circle(5, 8));
  path.SetLooped(true);
  // Eight points give eight segments, since looping joins the last point to the first; an open
  // path would have seven.
  EXPECT_EQ(path.SegmentCount(), 8);
  // The circumference is 2 * pi * 5 = 31.4 m. The tolerance is 1%, because a curve through eight
  // points only approximates a circle.
  EXPECT_NEAR(path.Length(), 2.0f * std::numbers::pi_v<float> * 5.0f, 0.01f * 31.4f);
  const float length = path.Length();
  // 37 shares no factor with the eight segments, so the samples fall mostly between waypoints,
  // where the curve can leave the circle.
  for (float d = 0; d < length; d += length / 37) {
    EXPECT_NEAR(glm::length(path.PositionAtDistance(d)), 5.0f, 0.1f) << d;
  }
  ExpectNear(path.PositionAtDistance(length + 1.0f), path.PositionAtDistance(1.0f), 1e-3f);
  // Wrapping works below zero as well: -1 m is the point 1 m before the end.
  ExpectNear(path.PositionAtDistance(-1.0f), path.PositionAtDistance(length - 1.0f), 1e-3f);
  ExpectNear(path.PositionAtDistance(length), path.PositionAtDistance(0), 1e-4f);
}

TEST_F(DollyPathTest, WaypointsAreLocalToThePathObject) {
  path.SetWaypoints({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
  SceneObject& o = path.Owner();
  o.SetPosition({5, 1, 0});
  o.SetRotation(engine::EulerToQuat({0, 90, 0}));  // +z becomes +x
  o.SetLocalScale({2, 2, 2});
  EXPECT_NEAR(path.Length(), 20.0f, 1e-3f);
  // 10 m along the scaled path is local z = 5. Doubled and turned onto +x, that is 10 m from the
  // object at (5, 1, 0), hence (15, 1, 0).
  ExpectNear(path.PositionAtDistance(10), {15, 1, 0}, 1e-3f);
  ExpectNear(path.TangentAtDistance(10), {1, 0, 0}, 1e-3f);
  // Moving the object moves the path; the length table follows the transform.
  o.SetLocalScale({1, 1, 1});
  // The waypoints were not set again, so a length remembered from the doubled scale would still
  // read 20.
  EXPECT_NEAR(path.Length(), 10.0f, 1e-3f);
}

TEST_F(DollyPathTest, PathsWithoutLength) {
  path.Owner().SetPosition({1, 2, 3});
  EXPECT_EQ(path.Length(), 0.0f);
  // With no waypoints, any distance gives the object's own position. A single waypoint gives that
  // point in world space: (1, 2, 3) + (1, 0, 0) = (2, 2, 3).
  EXPECT_EQ(path.PositionAtDistance(4), glm::vec3(1, 2, 3));
  path.SetWaypoints({{1, 0, 0}});
  EXPECT_EQ(path.Length(), 0.0f);
  ExpectNear(path.PositionAtDistance(4), glm::vec3(2, 2, 3), 1e-6f);
  // Repeated waypoints do not divide by zero.
  path.SetWaypoints({{0, 0, 0}, {0, 0, 0}, {0, 0, 4}});
  EXPECT_NEAR(path.Length(), 4.0f, 1e-3f);
  // Only finite coordinates are required here: a division by the zero-length first leg would show
  // as NaN or infinity.
  const glm::vec3 p = path.PositionAtDistance(2);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

class DollyCartTest : public testing_support::RuntimeFixture {
 protected:
  DollyCartTest() {
    // The path object stays at the origin, so a distance along these 20 m is also the cart's world
    // z.
    path.SetWaypoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    cart.SetPath(&path);
  }
  DollyPath& path = rt.CreateObject("Path").AddComponent<DollyPath>();
  DollyCart& cart = rt.CreateObject("CM Showmap").AddComponent<DollyCart>();
};

TEST_F(DollyCartTest, MovesAtItsSpeedAlongThePath) {
  cart.SetSpeed(2.0f);
  cart.SetEndBehaviour(DollyCart::EndBehaviour::Stop);
  // 25 steps of 0.1 s at 2 m/s make 5 m. The ten steps at half time scale below add only 1 m.
  for (int i = 0; i < 25; ++i)
    rt.Step(0.1);
  EXPECT_NEAR(cart.Position(), 5.0f, 1e-4f);
  ExpectNear(cart.Owner().Position(), {0, 0, 5}, 1e-4f);

  // Half speed in slow motion: speed is metres per game second.
  rt.Clock().SetTimeScale(0.5f);
  for (int i = 0; i < 10; ++i)
    rt.Step(0.1);
  EXPECT_NEAR(cart.Position(), 6.0f, 1e-4f);
  rt.Clock().SetTimeScale(1.0f);

  // Ten more seconds would carry the cart to 26 m; it stops at 20. Travelled also reads 20, so it
  // counts the metres moved and not the overshoot.
  for (int i = 0; i < 100; ++i)
    rt.Step(0.1);
  EXPECT_NEAR(cart.Position(), 20.0f, 1e-5f);
  EXPECT_TRUE(cart.AtEnd());
  EXPECT_NEAR(cart.Travelled(), 20.0f, 1e-3f);

  cart.SetSpeed(-4.0f);
  // A quarter of a second at -4 m/s is 1 m back, so the cart is at 19; the full half second would
  // put it at 18.
  rt.Step(0.5);  // clamped to 0.25 s of frame
  EXPECT_FALSE(cart.AtEnd());
  EXPECT_NEAR(cart.Position(), 19.0f, 1e-4f);
}

TEST_F(DollyCartTest, AtTheEndALoopCartCarriesItsOvershootRoundAndAStopCartStays) {
  struct Case {
    DollyCart::EndBehaviour end;
    float speed;
    float expected;  // after 11 s from 0 on a 20 m path
  };
  for (const Case c :
       {Case{DollyCart::EndBehaviour::Loop, 2, 2}, Case{DollyCart::EndBehaviour::Stop, 2, 20},
        Case{DollyCart::EndBehaviour::Loop, -2, 18}, Case{DollyCart::EndBehaviour::Stop, -2, 0}}) {
    // The path itself is left open: going round is the cart's end behaviour. After 22 m, Loop
    // gives 22 - 20 = 2 forwards and -22 + 40 = 18 backwards.
    cart.SetEndBehaviour(c.end);
    cart.SetSpeed(c.speed);
    // The cases share one cart, so each has to begin at distance 0 again.
    cart.SetPosition(0);
    for (int i = 0; i < 110; ++i)
      rt.Step(0.1);
    EXPECT_NEAR(cart.Position(), c.expected, 1e-3f) << "speed " << c.speed;
  }
}

TEST_F(DollyCartTest, OnACurvedLoopTheDistanceCoveredIsSpeedTimesTime) {
  path.SetWaypoints({{0, 0, 0}, {6, 1, 4}, {10, 0, -2}, {3, 2, -8}, {-4, 1, -3}});
  path.SetLooped(true);
  cart.SetEndBehaviour(DollyCart::EndBehaviour::Loop);
  cart.SetOrientAlongPath(true);
  cart.SetSpeed(5.0f);
  cart.SetPosition(0);
  const float length = path.Length();
  float walked = 0;
  // The path begins at the origin, where the cart's object stands, so the first difference
  // contains only the cart's own step.
  glm::vec3 last = cart.Owner().Position();
  const int frames = 600;  // 10 s at 60 Hz: more than a lap
  for (int i = 0; i < frames; ++i) {
    rt.Step(1.0 / 60);
    const glm::vec3 p = cart.Owner().Position();
    // Adds up straight steps between frames. Chords are slightly shorter than the curve, so the
    // sum is compared with a tolerance.
    walked += glm::length(p - last);
    last = p;
    // Both directions have length 1, so a dot product of 1 means that the cart faces along the
    // path at its present distance.
    ASSERT_NEAR(glm::dot(cart.Owner().Forward(), path.TangentAtDistance(cart.Position())), 1.0f, 1e-3f);
  }
  // 5 m/s for 10 s is 50 m. On a longer path the cart would never wrap, and the fmod check below
  // would prove nothing about laps.
  ASSERT_GT(50.0f, length) << "the cart must go round at least once";
  EXPECT_NEAR(cart.Travelled(), 50.0f, 1e-2f);
  EXPECT_NEAR(cart.Position(), std::fmod(50.0f, length), 1e-2f);
  ExpectNear(cart.Owner().Position(), path.PositionAtDistance(cart.Position()), 1e-5f);
  // The object's steps of 8 cm add up to the metres the cart counted, within 0.1%.
  EXPECT_NEAR(walked, 50.0f, 0.05f);
}

TEST_F(DollyCartTest, WithoutAPathTheCartStaysPut) {
  cart.SetPath(nullptr);
  cart.Owner().SetPosition({1, 1, 1});
  rt.Step(0.1);
  EXPECT_EQ(cart.Owner().Position(), glm::vec3(1, 1, 1));
  // Destroying the path leaves the cart where it was.
  cart.SetPath(&path);
  cart.SetSpeed(1);
  rt.Step(0.1);
  const glm::vec3 p = cart.Owner().Position();
  rt.Destroy(path.Owner());
  rt.Step(0.1);
  EXPECT_EQ(cart.Owner().Position(), p);
}

}  // namespace
