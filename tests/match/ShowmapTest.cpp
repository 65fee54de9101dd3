/*
 * Builds a flying camera, a target and a path in a bare runtime, then checks that one step of
 * Showmap connects them and that the cart moves at the given speed.
 */
#include <gtest/gtest.h>

#include "engine/camera/DollyCart.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "match/Showmap.h"

namespace bocce {
namespace {

TEST(ShowmapTest, PointsTheFlyOverCameraAtTheMapAndPutsItsCartOnThePath) {
  engine::Runtime rt;
  // Showmap is handed a target, a path and a speed but no camera, so the camera is created under
  // this name.
  engine::SceneObject& camera = rt.CreateObject(Showmap::kCameraName);
  auto& virtualCamera = camera.AddComponent<engine::VirtualCamera>();
  auto& cart = camera.AddComponent<engine::DollyCart>();
  engine::SceneObject& target = rt.CreateObject("Court centre");
  auto& path = rt.CreateObject("Fly-over path").AddComponent<engine::DollyPath>();
  path.SetWaypoints({{0, 3, 10}, {5, 3, 0}, {0, 3, -10}});
  rt.CreateObject("Map").AddComponent<Showmap>(engine::Ref<engine::SceneObject>(target),
                                               engine::Ref<engine::DollyPath>(path), 2.5f);
  rt.Step(0.02);
  EXPECT_EQ(virtualCamera.LookAt().Object(), &target);
  EXPECT_EQ(cart.Path(), &path);
  EXPECT_FLOAT_EQ(cart.Speed(), 2.5f);
  // The cart then rides the path at that speed.
  const float before = cart.Position();
  for (int i = 0; i < 50; ++i)
    rt.Step(0.02);
  // Fifty steps of 0.02 s make one second, so the cart gains about 2.5; the tolerance equals two
  // steps of 0.05.
  EXPECT_NEAR(cart.Position() - before, 2.5f, 0.1f);
}

}  // namespace
}  // namespace bocce
