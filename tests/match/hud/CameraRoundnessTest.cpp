// Every view of the match keeps balls round at the edges of its picture. A sphere seen off the view
// axis by an angle a is drawn 1 / cos(a) times longer than wide; the worst place is a corner of the
// picture. The test plays a match headless until the map's fly-over camera and all the play
// states' cameras exist, and measures each virtual camera's corner angle from its own field of
// view and aspect.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneObject.h"
#include "match/MatchSession.h"
#include "match/Showmap.h"

namespace bocce {
namespace {

// How much longer than wide a ball in the picture's corner is drawn.
float CornerStretch(float verticalFovDegrees, float aspect) {
  const float up = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
  const float corner = std::atan(std::sqrt(up * up + up * aspect * up * aspect));
  return 1.0f / std::cos(corner);
}

TEST(CameraRoundness, NoViewOfTheMatchStretchesABallInItsCornerByAThirdOrMore) {
  EXPECT_NEAR(CornerStretch(60.0f, 16.0f / 9.0f), 1.54f, 0.01f) << "the view the match had";
  MatchSession match;
  std::vector<engine::VirtualCamera*> cameras;
  auto all = [&] {
    cameras = match.Runtime().FindObjectsOfType<engine::VirtualCamera>();
    bool showmap = false;
    for (const engine::VirtualCamera* c : cameras)
      showmap = showmap || c->Owner().Name() == Showmap::kCameraName;
    return showmap && cameras.size() >= 6;
  };
  ASSERT_TRUE(match.RunUntil(all, 10.0));
  for (const engine::VirtualCamera* c : cameras) {
    EXPECT_LT(CornerStretch(c->FieldOfView(), c->Aspect()), 1.33f) << c->Owner().Name();
  }
}

}  // namespace
}  // namespace bocce
