#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

class RenderCameraTest : public ::testing::Test {
 protected:
  RenderCameraTest() { rt.AddSystem<Screen>().Set(1280, 720); }
  Runtime rt;
  SceneObject& eye = rt.CreateObject("Camera");
  Camera& camera = eye.AddComponent<Camera>();
};

TEST_F(RenderCameraTest, ProjectsForwardToTheCentreAndKeepsRightAndUp) {
  const glm::vec3 ahead = camera.WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(ahead.x, 640.0f, 1e-3f);
  EXPECT_NEAR(ahead.y, 360.0f, 1e-3f);
  EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
  // +x of the world is to the right of the picture for a camera looking along +z, +y is up.
  EXPECT_GT(camera.WorldToScreenPoint({1, 0, 5}).x, 700.0f);
  EXPECT_GT(camera.WorldToScreenPoint({0, 1, 5}).y, 420.0f);
  EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";
  // The top edge of the picture is half the vertical field of view up.
  const float up = std::tan(glm::radians(camera.FieldOfView() * 0.5f)) * 5.0f;
  EXPECT_NEAR(camera.WorldToScreenPoint({0, up, 5}).y, 720.0f, 1e-2f);
}

TEST_F(RenderCameraTest, ScreenPointsAndRaysRoundTripForATurnedCamera) {
  eye.SetPosition({1.0f, 2.0f, -3.0f});
  eye.LookAt({0.3f, 0.0f, 4.0f});
  camera.SetViewportRect({0.25f, 0.0f, 0.5f, 1.0f});
  for (const glm::vec3 world :
       {glm::vec3(0.3f, 0.0f, 4.0f), glm::vec3(-1.0f, 0.5f, 2.0f), glm::vec3(2.0f, 0.1f, 8.0f)}) {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    const glm::vec3 back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f) << screen.x << ", " << screen.y;
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    const glm::vec3 toWorld = glm::normalize(world - ray.origin);
    EXPECT_NEAR(glm::dot(glm::normalize(ray.direction), toWorld), 1.0f, 1e-5f);
  }
  // The look-at point is in the middle of the viewport rectangle, not of the screen.
  const glm::vec3 centre = camera.WorldToScreenPoint({0.3f, 0.0f, 4.0f});
  EXPECT_NEAR(centre.x, 640.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 360.0f, 1e-2f);
}

TEST_F(RenderCameraTest, ViewportRectTargetTextureAndOrthographicSize) {
  camera.SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});
  EXPECT_EQ(camera.PixelRect(), (Rect{640.0f, 0.0f, 640.0f, 720.0f}));
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 5}).x, 960.0f, 1e-3f);

  camera.SetTargetTexture(std::make_shared<RenderTexture>(200, 100));
  EXPECT_EQ(camera.TargetSize(), glm::ivec2(200, 100));
  EXPECT_EQ(camera.PixelRect(), (Rect{100.0f, 0.0f, 100.0f, 100.0f}));

  camera.SetTargetTexture(nullptr);
  camera.SetViewportRect({0.0f, 0.0f, 1.0f, 1.0f});
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(2.0f);
  // Two metres from the centre to the top edge, whatever the distance.
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 2, 5}).y, 720.0f, 1e-2f);
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 1, 50}).y, 540.0f, 1e-2f);
  const Ray ray = camera.ScreenPointToRay({100.0f, 100.0f});
  EXPECT_NEAR(glm::dot(glm::normalize(ray.direction), glm::vec3(0, 0, 1)), 1.0f, 1e-5f)
      << "orthographic rays are parallel";
}

}  // namespace
}  // namespace engine
