#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/CameraStateDriver.h"
#include "engine/camera/CameraTestScene.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::Camera;
using engine::CameraStateDriver;
using engine::SceneObject;
using engine::TargetGroup;
using engine::VirtualCamera;

// One virtual camera framing a target group, shown by a state driver on a real camera.
class VirtualCameraTest : public testing_support::RuntimeFixture {
 protected:
  VirtualCameraTest() {
    vcam.SetFollow(&group);
    vcam.SetLookAt(&group);
    driver.SetCamera(&camera);
    driver.AddState("Window", &vcam);
  }
  SceneObject& Target(const glm::vec3& p) {
    SceneObject& o = rt.CreateObject("Ball");
    o.SetPosition(p);
    return o;
  }

  TargetGroup& group = rt.CreateObject("Group").AddComponent<TargetGroup>();
  VirtualCamera& vcam = rt.CreateObject("CM Window").AddComponent<VirtualCamera>();
  Camera& camera = rt.CreateObject("Main Camera").AddComponent<Camera>();
  CameraStateDriver& driver = rt.CreateObject("Play Camera States").AddComponent<CameraStateDriver>();
};

struct FramingCase {
  const char* name;
  struct T {
    glm::vec3 position;
    float weight;
    float radius;
  };
  std::vector<T> targets;
  glm::vec3 offset;
  float minDistance;
  float maxDistance;
  float fov;
  float aspect;
  float fill;
  // Worked by hand: the radius R the group reports and the distance d the camera must keep.
  float expectedDistance;
  bool clamped;  // the distance range overrode the fit, so the targets need not fill the frame
};

// Sphere of radius R seen at distance d fills `fill` of the narrower half view when
// R / d = sin(atan(fill * tan(halfAngle))). With a 60 degree vertical view and a wide aspect the
// narrower half angle is 30 degrees: fill 1 gives d = 2R, fill 0.5 gives d = R * sqrt(13).
TEST_F(VirtualCameraTest, GroupFramingKeepsTheWeightedCentreOnTheViewAxisAtTheFramingDistance) {
  const std::vector<FramingCase> cases = {
      {"fits inside the range",
       {{{-1, 0, -8}, 1, 0}, {{1, 0, -8}, 1, 0}},
       {0, 2, 6},
       0.5f,
       10,
       60,
       16.0f / 9,
       1,
       2.0f,
       false},
      {"radii widen the fit",
       {{{-1, 0, 0}, 1, 0.5f}, {{1, 0, 0}, 1, 0.5f}},
       {0, 0, -3},
       0.5f,
       10,
       60,
       16.0f / 9,
       1,
       3.0f,
       false},
      {"a smaller fill stands further back",
       {{{-1, 0, 0}, 1, 0}, {{1, 0, 0}, 1, 0}},
       {3, 3, 3},
       0,
       50,
       60,
       16.0f / 9,
       0.5f,
       std::sqrt(13.0f),
       false},
      // Portrait: the horizontal half angle atan(tan 30 / 2) is the narrower one.
      {"a portrait screen fits the width",
       {{{-1, 0, 0}, 1, 0}, {{1, 0, 0}, 1, 0}},
       {0, 1, 4},
       0,
       50,
       60,
       0.5f,
       1,
       std::sqrt(13.0f),
       false},
      // Centre (1,0,0); the heavy target reaches 1 m, the light one 3 m at a third share.
      {"weights move the centre",
       {{{0, 0, 0}, 3, 0}, {{4, 0, 0}, 1, 0}},
       {0, 2, 6},
       0,
       50,
       60,
       16.0f / 9,
       1,
       2.0f,
       false},
      {"a target of weight 0 is left out",
       {{{0, 0, 0}, 1, 0}, {{2, 0, 0}, 1, 0}, {{60, 0, 0}, 0, 9}},
       {0, 2, 6},
       0,
       50,
       60,
       16.0f / 9,
       1,
       2.0f,
       false},
      {"too close is pushed out to the minimum",
       {{{0, 0, 0}, 1, 0.1f}},
       {0, 2, 6},
       5,
       10,
       60,
       16.0f / 9,
       1,
       5.0f,
       true},
      {"too far is pulled in to the maximum",
       {{{-10, 0, 0}, 1, 0}, {{10, 0, 0}, 1, 0}},
       {0, 2, 6},
       1,
       8,
       60,
       16.0f / 9,
       1,
       8.0f,
       true},
      {"equal minimum and maximum fix the distance",
       {{{0, 0, -9}, 30, 2}, {{0, 0, -1}, 1, 0.1f}},
       {0, 1.5f, 4},
       4,
       4,
       60,
       16.0f / 9,
       0.8f,
       4.0f,
       true},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    group.Clear();
    for (const auto& t : c.targets)
      group.AddTarget(&Target(t.position), t.weight, t.radius);
    vcam.SetFollowOffset(c.offset);
    vcam.SetDistanceRange(c.minDistance, c.maxDistance);
    vcam.SetFieldOfView(c.fov);
    vcam.SetAspect(c.aspect);
    vcam.SetFramingFill(c.fill);
    vcam.SetFitTargets(true);
    vcam.Snap();
    rt.Step(1.0 / 60);

    const glm::vec3 centre = group.Centre();
    const SceneObject& eye = camera.Owner();
    EXPECT_NEAR(glm::length(eye.Position() - centre), c.expectedDistance, 1e-3f);
    EXPECT_NEAR(vcam.FramingDistance(), c.expectedDistance, 1e-3f);
    EXPECT_GE(vcam.FramingDistance(), c.minDistance - 1e-4f);
    EXPECT_LE(vcam.FramingDistance(), c.maxDistance + 1e-4f);
    // Seen from the side the offset points to.
    const glm::vec3 side = glm::normalize(eye.Position() - centre);
    EXPECT_NEAR(glm::dot(side, glm::normalize(c.offset)), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.FieldOfView(), c.fov);

    const glm::vec3 p = camera_test::Project(eye.Position(), eye.Rotation(), c.fov, c.aspect, centre);
    EXPECT_GT(p.z, 0.0f) << "the centre is in front of the camera";
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_LT(camera_test::DegreesOffAxis(eye, centre), 0.05f);

    if (!c.clamped) {
      // Every counted target's sphere, scaled by its share as the group bounds it, lies within
      // the narrower half view; the group's bounding sphere touches fill of it.
      const float halfNarrow = std::atan(std::tan(glm::radians(c.fov) * 0.5f) * std::min(1.0f, c.aspect));
      const float sphereHalf = std::asin(group.BoundingRadius() / c.expectedDistance);
      EXPECT_NEAR(std::tan(sphereHalf), c.fill * std::tan(halfNarrow), 1e-4f);
    }
  }
}

TEST_F(VirtualCameraTest, FramingFollowsMovingTargetsEveryFrame) {
  SceneObject& a = Target({-1, 0, 0});
  SceneObject& b = Target({1, 0, 0});
  group.AddTarget(&a, 1, 0);
  group.AddTarget(&b, 1, 0);
  vcam.SetFitTargets(true);
  vcam.SetFramingFill(1);
  vcam.SetDistanceRange(0, 100);
  for (int frame = 0; frame < 30; ++frame) {
    a.SetPosition(a.Position() + glm::vec3(0, 0, -0.2f));
    b.SetPosition(b.Position() + glm::vec3(0.1f, 0, -0.2f));
    rt.Step(1.0 / 30);
    const glm::vec3 centre = group.Centre();
    ASSERT_LT(camera_test::DegreesOffAxis(camera.Owner(), centre), 0.05f) << "frame " << frame;
    ASSERT_NEAR(glm::length(camera.Owner().Position() - centre), 2.0f * group.BoundingRadius(), 1e-3f);
  }
}

TEST_F(VirtualCameraTest, WithoutFittingTheOffsetLengthIsClampedIntoTheRange) {
  SceneObject& ball = Target({0, 0, -5});
  vcam.SetFollow(&ball);
  vcam.SetLookAt(&ball);
  vcam.SetFollowOffset({0, 3, 4});  // 5 m
  struct Range {
    float min, max, expected;
  };
  for (const Range r : {Range{0, 100, 5}, Range{6, 100, 6}, Range{0, 2, 2}}) {
    vcam.SetDistanceRange(r.min, r.max);
    rt.Step(1.0 / 60);
    EXPECT_NEAR(glm::length(camera.Owner().Position() - ball.Position()), r.expected, 1e-4f);
    EXPECT_LT(camera_test::DegreesOffAxis(camera.Owner(), ball.Position()), 0.05f);
  }
}

TEST_F(VirtualCameraTest, DampingClosesNinetyNinePercentInItsTimeAtAnyFrameRate) {
  SceneObject& ball = Target({0, 0, 0});
  vcam.SetFollow(&ball);
  vcam.SetLookAt(nullptr);
  vcam.SetFollowOffset({0, 0, -4});
  vcam.SetPositionDamping(0.5f);
  rt.Step(1.0 / 60);  // the first update snaps
  ASSERT_NEAR(vcam.Owner().Position().z, -4.0f, 1e-5f);

  ball.SetPosition({10, 0, 0});
  for (int i = 0; i < 30; ++i)
    rt.Step(1.0 / 60);  // 0.5 s
  const float gapAt60 = 10.0f - vcam.Owner().Position().x;
  EXPECT_NEAR(gapAt60, 0.1f, 1e-3f);

  // The same jump seen at 20 frames a second leaves the same gap after the same time.
  ball.SetPosition({0, 0, 0});
  for (int i = 0; i < 120; ++i)
    rt.Step(1.0 / 60);
  ASSERT_NEAR(vcam.Owner().Position().x, 0.0f, 1e-4f);
  ball.SetPosition({10, 0, 0});
  for (int i = 0; i < 10; ++i)
    rt.Step(1.0 / 20);
  EXPECT_NEAR(10.0f - vcam.Owner().Position().x, gapAt60, 1e-3f);
}

TEST_F(VirtualCameraTest, DampingRunsOnGameTimeAndStopsWhenTimeIsFrozen) {
  SceneObject& ball = Target({0, 0, 0});
  vcam.SetFollow(&ball);
  vcam.SetFollowOffset({0, 0, -4});
  vcam.SetPositionDamping(1.0f);
  rt.Step(1.0 / 60);
  ball.SetPosition({10, 0, 0});
  rt.Clock().SetTimeScale(0.0f);
  for (int i = 0; i < 60; ++i)
    rt.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(vcam.Owner().Position().x, 0.0f);

  // At a quarter speed, 4 s of real time are the 1 s of game time that closes 99%.
  rt.Clock().SetTimeScale(0.25f);
  for (int i = 0; i < 240; ++i)
    rt.Step(1.0 / 60);
  EXPECT_NEAR(vcam.Owner().Position().x, 9.9f, 1e-3f);
}

TEST_F(VirtualCameraTest, AnEmptyGroupHoldsThePose) {
  SceneObject& a = Target({0, 0, -6});
  group.AddTarget(&a, 1, 1);
  vcam.SetFitTargets(true);
  rt.Step(1.0 / 60);
  const glm::vec3 position = camera.Owner().Position();
  const glm::quat rotation = camera.Owner().Rotation();

  group.MutableTargets()[0].weight = 0;
  rt.Step(1.0 / 60);
  EXPECT_EQ(camera.Owner().Position(), position);
  EXPECT_EQ(camera.Owner().Rotation(), rotation);

  group.MutableTargets()[0].weight = 1;
  rt.Destroy(a);
  rt.Step(1.0 / 60);
  EXPECT_EQ(camera.Owner().Position(), position);
  EXPECT_EQ(camera.Owner().Rotation(), rotation);
}

TEST_F(VirtualCameraTest, WithoutAFollowTargetTheCameraStaysAndOnlyTurns) {
  SceneObject& ball = Target({5, 0, 5});
  vcam.SetFollow(nullptr);
  vcam.SetLookAt(&ball);
  vcam.Owner().SetPosition({0, 1, 0});
  rt.Step(1.0 / 60);
  EXPECT_EQ(camera.Owner().Position(), glm::vec3(0, 1, 0));
  EXPECT_LT(camera_test::DegreesOffAxis(camera.Owner(), ball.Position()), 0.05f);
}

TEST_F(VirtualCameraTest, DistanceRangeRefusesNonsense) {
  vcam.SetDistanceRange(-3, 10);
  EXPECT_EQ(vcam.MinDistance(), 0.0f);
  vcam.SetDistanceRange(6, 2);
  EXPECT_EQ(vcam.MinDistance(), 6.0f);
  EXPECT_EQ(vcam.MaxDistance(), 6.0f);
  vcam.SetDistanceRange(std::nanf(""), std::nanf(""));
  EXPECT_EQ(vcam.MinDistance(), 0.0f);
  EXPECT_TRUE(std::isinf(vcam.MaxDistance()));
}

}  // namespace
