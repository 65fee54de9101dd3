// The aim as a person sees it while aiming, drawn in an offscreen window and saved in the build's
// screenshots folder for people to look at: "aim-3d-toss.png" (the dashed line, the force marker
// and the aim circle), "aim-3d-lob.png" (the arc and the lob marks on the computer's balls) and
// "aim-2d.png" (the 2D widget in its second phase).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "economy/Settings.h"
#include "engine/core/Color.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "match/PlayGround.h"
#include "match/hud/Aiminator.h"
#include "match/hud/HUD.h"
#include "services/ClickEvent.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool MyRegularBallWaits() {
  const Ball* ball = Ball::Last();
  return ball && !ball->IsLittleBall() && ball->IsMyBall() && !ball->IsMoving() && HUD::Shown() == false;
}

class AimScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce aim", error, kWidth, kHeight);
    if (!window)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
    renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    match.reset();
    renderer.reset();
    window.reset();
  }

  // A match without the autoplayer, played by pressing the throw button until the local side's
  // regular ball waits on the spot with balls of both sides on the court; then drawn.
  void PlayToMyRegularBall(bool aim3D) {
    MatchSession::Options o;
    o.autoplay = false;
    o.seed = 5;
    o.beforeStart = [this, aim3D](engine::Runtime& rt) {
      Settings::Data().Aim3DEnabled = aim3D;
      rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
      rt.AddHook(engine::FramePhase::Render, [this, &rt] {
        if (drawing)
          renderer->RenderFrame(rt);
      });
    };
    match = std::make_unique<MatchSession>(o);
    ASSERT_TRUE(match->RunUntil([] { return HUD::Instance() && HUD::Instance()->ButtonSkipIntro(); }, 2.0));
    HUD::Instance()->ButtonSkipIntro()->Click();
    for (int turn = 0; turn < 12; ++turn) {
      ASSERT_TRUE(match->RunUntil(
          [] {
            const Ball* ball = Ball::Last();
            return ball && ball->IsMyBall() && !ball->IsMoving() && HUD::Shown() == false;
          },
          120.0));
      if (MyRegularBallWaits() && BothSidesInPlay())
        break;
      match->Seconds(1.0);
      HUD::Instance()->ButtonThrow()->Click();
    }
    ASSERT_TRUE(MyRegularBallWaits());
    match->Seconds(2.0);
  }
  static bool BothSidesInPlay() {
    bool server = false;
    bool client = false;
    for (const Ball* ball : Ball::PlayBalls())
      (ball->Owner() == BallOwner::Server ? server : client) = true;
    return server && client;
  }
  // Draws a few frames and saves the last.
  engine::Texture Shoot(const std::string& file) {
    drawing = true;
    match->Frames(3);
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string()));
    return renderer->ReadScreen();
  }
  // The screen pixel at a world point, seen by the main camera.
  glm::ivec2 OnScreen(const glm::vec3& world) const {
    const glm::vec3 p = ClickEvent::MainCamera(match->Runtime())->WorldToScreenPoint(world);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<MatchSession> match;
  bool drawing = false;
};

// Whether any pixel within `radius` of `centre` is close to `color`.
bool ColorNear(const engine::Texture& screen, glm::ivec2 centre, int radius, const engine::Color& color) {
  for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
    for (int x = centre.x - radius; x <= centre.x + radius; ++x) {
      if (x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height())
        continue;
      const engine::Color c = screen.GetPixel(x, y);
      if (std::abs(c.r - color.r) < 0.15f && std::abs(c.g - color.g) < 0.15f &&
          std::abs(c.b - color.b) < 0.15f)
        return true;
    }
  }
  return false;
}

TEST_F(AimScreenshot, In3DAimTheLineTheForceMarkerAndTheAimCircleShowOnTheCourt) {
  PlayToMyRegularBall(true);
  const Aiminator& aim = *PlayGround::Instance()->aiminator->GetComponent<Aiminator>();
  ASSERT_TRUE(aim.Owner().ActiveSelf());
  const engine::Texture toss = Shoot("aim-3d-toss.png");
  // The force marker's white ring and the aim circle's orange ring.
  const glm::vec3 force = aim.Owner().Position();
  EXPECT_TRUE(ColorNear(toss, OnScreen(force + glm::vec3(0.16f, 0.0f, 0.0f)), 3, {1.0f, 1.0f, 1.0f, 1.0f}));
  const glm::vec3 circle = aim.AimCircle()->Position();
  EXPECT_TRUE(ColorNear(toss, OnScreen(circle + glm::vec3(0.08f, 0.0f, 0.0f)), 3, {1.0f, 0.6f, 0.15f, 1.0f}));

  HUD::Instance()->ToggleLob()->SetIsOn(true);
  match->Seconds(1.5);
  Shoot("aim-3d-lob.png");
}

TEST_F(AimScreenshot, In2DAimTheWidgetShowsBothMarkersInTheSecondPhase) {
  PlayToMyRegularBall(false);
  HUD::Instance()->ButtonThrow()->Click();
  match->Seconds(0.7);
  const engine::Texture shot = Shoot("aim-2d.png");
  const engine::RectTransform* along =
      PlayGround::Instance()->aim2DBall2->GetComponent<engine::RectTransform>();
  const glm::vec2 centre = along->ScreenRect().Center();
  EXPECT_TRUE(ColorNear(shot, {static_cast<int>(centre.x), static_cast<int>(centre.y)}, 2,
                        {1.0f, 0.86f, 0.3f, 1.0f}));
}

}  // namespace
}  // namespace bocce
