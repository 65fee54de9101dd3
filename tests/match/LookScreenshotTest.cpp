// How the maps look at the graphics levels, as a player sees them: a match on each map is played
// by the computer on both sides until the little ball has been thrown and lies still, once with the
// profile at "Low" (plain colours, no anti-aliasing: how every map looked before the levels) and
// once at "High" (surface textures, 4x multisampling), and the main camera's picture of that same
// moment (the runs repeat exactly with one seed) is saved side by side, Low on the left, in the
// build's screenshots folder as "look-<map>.png".
//
// Then the little ball is laid at the far end of the court: with its marker it must cover at least
// 12 pixels of the play view, and a regular ball lying just behind it keeps every one of its pixels
// whether the marker is drawn or not.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "economy/GraphicsQualityLink.h"
#include "economy/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Ray.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawSource.h"
#include "engine/render/Window.h"
#include "match/Ball.h"
#include "match/LittleBallMarker.h"
#include "match/MapTemplates.h"
#include "match/MatchSession.h"
#include "match/hud/MatchCameraBuilder.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class LookScreenshot : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce look", error, kWidth, kHeight);
    if (!window)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
    renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    match.reset();
    renderer.reset();
    window.reset();
  }

  // A match on `map` with the profile at `quality`, run until the little ball lies thrown.
  void Play(int map, const std::string& quality) {
    match.reset();
    MatchSession::Options o;
    o.map = map;
    o.seed = 21;
    o.beforeStart = [quality](engine::Runtime& rt) {
      Settings::Data().GraphicsQuality = quality;
      GraphicsQualityLink::Install(rt);
      rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
    };
    match = std::make_unique<MatchSession>(o);
    auto littleBallThrown = [] {
      const Ball* little = Ball::LittleBall();
      return little && !little->IsMoving() && little->Object().Position().z < 0.0f &&
             Ball::PlayBalls().empty();
    };
    ASSERT_TRUE(match->RunUntil(littleBallThrown, 120.0));
    // A second for the camera to settle on the next throw.
    match->Frames(60);
  }
  engine::Texture Draw() {
    renderer->SetUiSource(withoutUi ? &noUi : nullptr);
    renderer->RenderFrame(match->Runtime());
    return renderer->ReadScreen();
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<MatchSession> match;
  // The HUD's panels lie over the far end of the court: the marker test looks at the 3D view.
  bool withoutUi = false;
  struct : engine::UiDrawSource {
    const engine::UiDrawList& CurrentUiDrawList() const override { return list; }
    engine::UiDrawList list;
  } noUi;
};

int Differing(const engine::Texture& a, const engine::Texture& b) {
  int n = 0;
  for (int i = 0; i < a.Width() * a.Height(); ++i)
    n += std::memcmp(a.Pixels() + i * 4, b.Pixels() + i * 4, 3) != 0 ? 1 : 0;
  return n;
}

TEST_P(LookScreenshot, EachMapAtLowAndHigh) {
  const int map = GetParam();
  Play(map, "Low");
  const engine::Texture low = Draw();
  EXPECT_EQ(renderer->MultisampleCount(), 0);
  Play(map, "High");
  const engine::Texture high = Draw();
  EXPECT_GE(renderer->MultisampleCount(), 2);
  // Same moment, other look: most of the picture (every textured surface) has changed.
  EXPECT_GT(Differing(low, high), kWidth * kHeight / 4);

  engine::Texture pair(2 * kWidth, kHeight, "LowHigh");
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(pair.Pixels() + (y * 2 * kWidth) * 4, low.Pixels() + y * kWidth * 4, kWidth * 4);
    std::memcpy(pair.Pixels() + (y * 2 * kWidth + kWidth) * 4, high.Pixels() + y * kWidth * 4, kWidth * 4);
  }
  const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  const std::string name = MapTemplates::kMaps[static_cast<std::size_t>(map)].templateName;
  EXPECT_TRUE(pair.SavePng((dir / ("look-" + name + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Maps, LookScreenshot, ::testing::Range(0, 6));

class LittleBallMarkerView : public LookScreenshot {};

TEST_F(LittleBallMarkerView, TheLittleBallAtTheFarEndIsFoundAndNoRegularBallIsCovered) {
  withoutUi = true;
  Play(0, "Medium");
  Ball* little = Ball::LittleBall();
  ASSERT_NE(little, nullptr);
  Ball* regular = nullptr;
  for (Ball* b : match->Runtime().FindObjectsOfType<Ball>())
    if (!b->IsLittleBall() && b != Ball::Last())
      regular = b;
  ASSERT_NE(regular, nullptr);
  // The far end of the legal area, and a regular ball 30 cm behind it, both held still.
  auto lay = [](Ball& ball, const glm::vec3& at) {
    engine::Rigidbody* body = ball.Body();
    ASSERT_NE(body, nullptr);
    body->SetKinematic(true);
    body->SetPosition(at);
    ball.Object().SetPosition(at);
  };
  lay(*little, {0.0f, Ball::kLittleRadius, -13.0f});
  match->Frames(2);
  engine::Camera* camera = nullptr;
  for (engine::Camera* c : match->Runtime().FindObjectsOfType<engine::Camera>())
    if (c->Owner().Name() == MatchCameraBuilder::kMainCameraName)
      camera = c;
  ASSERT_NE(camera, nullptr);
  // The play view turns to the next throw, which shows the whole court down to its far end.
  auto inView = [&] {
    const glm::vec3 p = camera->WorldToScreenPoint(little->Object().Position());
    return p.z > 0.0f && p.x > 0.0f && p.x < kWidth && p.y > 0.0f && p.y < kHeight - 40.0f;
  };
  ASSERT_TRUE(match->RunUntil(inView, 20.0));
  match->Frames(90);
  ASSERT_TRUE(inView());
  // The regular ball is held 30 cm behind the little ball where the marker is drawn in the
  // picture: 18 pixels above the little ball.
  const glm::vec3 onScreen = camera->WorldToScreenPoint(little->Object().Position());
  const engine::Ray ray = camera->ScreenPointToRay({onScreen.x, onScreen.y + 18.0f});
  const float t = (-13.3f - ray.origin.z) / ray.direction.z;
  lay(*regular, ray.origin + ray.direction * t);
  engine::SceneObject* marker = little->Object().FindChild(LittleBallMarker::kObjectName);
  ASSERT_NE(marker, nullptr);

  const engine::Texture all = Draw();
  little->Object().SetActive(false);
  const engine::Texture noLittleBall = Draw();
  little->Object().SetActive(true);
  marker->SetActive(false);
  const engine::Texture noMarker = Draw();
  regular->Object().SetActive(false);
  const engine::Texture neither = Draw();
  regular->Object().SetActive(true);
  marker->SetActive(true);

  const int withMarker = Differing(all, noLittleBall);
  EXPECT_GE(withMarker, 12) << "the little ball and its marker at the far end";
  const int ballAlone = Differing(noMarker, [&] {
    little->Object().SetActive(false);
    marker->SetActive(false);
    engine::Texture t = Draw();
    little->Object().SetActive(true);
    marker->SetActive(true);
    return t;
  }());
  RecordProperty("littleBallPixels", ballAlone);
  RecordProperty("withMarkerPixels", withMarker);
  EXPECT_LT(ballAlone, withMarker) << "the marker adds to what the ball alone shows (" << ballAlone << " px)";

  // The regular ball's pixels: where the picture changes when it goes (marker off).
  int ballPixels = 0, covered = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (std::memcmp(noMarker.Pixels() + i * 4, neither.Pixels() + i * 4, 3) == 0)
      continue;
    ++ballPixels;
    covered += std::memcmp(noMarker.Pixels() + i * 4, all.Pixels() + i * 4, 3) != 0 ? 1 : 0;
  }
  EXPECT_GT(ballPixels, 0);
  EXPECT_EQ(covered, 0) << "of " << ballPixels << " pixels of the regular ball";

  // Drawn without its stencil test, the marker would cover the ball: the two do overlap.
  auto* markerRenderer = marker->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(markerRenderer, nullptr);
  markerRenderer->SharedMaterial()->DisableKeyword("_STENCIL_UNMARKED");
  const engine::Texture overMarked = Draw();
  markerRenderer->SharedMaterial()->EnableKeyword("_STENCIL_UNMARKED");
  int wouldCover = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (std::memcmp(noMarker.Pixels() + i * 4, neither.Pixels() + i * 4, 3) != 0)
      wouldCover += std::memcmp(noMarker.Pixels() + i * 4, overMarked.Pixels() + i * 4, 3) != 0 ? 1 : 0;
  }
  EXPECT_GT(wouldCover, 0);
  RecordProperty("regularBallPixels", ballPixels);
  RecordProperty("pixelsTheMarkerWouldCover", wouldCover);
}

}  // namespace
}  // namespace bocce
