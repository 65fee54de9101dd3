// Three matches, each with the local side on another ball set (as the ball picker would choose it
// before the first ball) against the computer's own draw, and one with both sides on the same set,
// drawn in an offscreen window once balls of both sides lie on the court and saved in the build's
// screenshots folder for people to look at ("sets-<local set>-<computer set>.png"): the sets'
// motifs and colours tell the balls apart, and on one set the sides' patterns do (stripes for the
// host's side, dots for the computer's). Each ball's material is checked to carry its own set's
// texture with its side's pattern, and the set's normal map.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "economy/BallCharacteristics.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

struct SetsCase {
  const char* host;
  std::uint64_t seed;
  // The computer's set; null for its own draw.
  const char* client = nullptr;
};

class BallSetsScreenshot : public ::testing::TestWithParam<SetsCase> {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce ball sets", error, 1280, 720);
    if (!window)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
    renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    match.reset();
    renderer.reset();
    window.reset();
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<MatchSession> match;
  bool drawing = false;
};

const BallCharacteristics* SetNamed(const std::string& name) {
  for (const BallCharacteristics* set : BallCharacteristics::GetList(false, false))
    if (set->Text() == name)
      return set;
  return nullptr;
}

TEST_P(BallSetsScreenshot, BallsOfDifferentSetsLookDifferent) {
  const SetsCase& c = GetParam();
  testing_support::LogCapture log;
  MatchSession::Options o;
  o.seed = c.seed;
  o.beforeStart = [this, &c](engine::Runtime& rt) {
    // The match draws the sides' sets when it starts; the local choice holds until the first ball.
    rt.AddHook(engine::FramePhase::Input, [&c] {
      if (!Ball::Last()) {
        BallCharacteristics::SetServer(SetNamed(c.host)->Id());
        if (c.client)
          BallCharacteristics::SetClient(SetNamed(c.client)->Id());
      }
    });
    rt.AddSystem<engine::Screen>().Set(1280, 720);
    rt.AddHook(engine::FramePhase::Render, [this, &rt] {
      if (drawing)
        renderer->RenderFrame(rt);
    });
  };
  match = std::make_unique<MatchSession>(o);
  auto bothSides = [] {
    int server = 0, client = 0;
    for (const Ball* ball : Ball::PlayBalls()) {
      if (ball->IsMoving())
        return false;
      ++(ball->Owner() == BallOwner::Server ? server : client);
    }
    return server >= 2 && client >= 2;
  };
  ASSERT_TRUE(match->RunUntil(bothSides, 240.0));
  ASSERT_EQ(BallCharacteristics::Server()->Text(), c.host);
  if (c.client) {
    ASSERT_EQ(BallCharacteristics::Client()->Text(), c.client);
  } else {
    ASSERT_NE(BallCharacteristics::Client(), BallCharacteristics::Server());
  }
  for (const Ball* ball : Ball::PlayBalls()) {
    const BallCharacteristics* set =
        ball->Owner() == BallOwner::Server ? BallCharacteristics::Server() : BallCharacteristics::Client();
    ASSERT_EQ(ball->Characteristics(), set);
    auto* renderer3d = ball->Object().GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(renderer3d, nullptr);
    const auto& material = renderer3d->GetMaterial();
    ASSERT_TRUE(material->GetTexture("_MainTex"));
    EXPECT_EQ(material->GetTexture("_MainTex")->Name(),
              set->Texture() + "_" + Ball::SidePattern(ball->Owner()));
    ASSERT_TRUE(material->GetTexture("_BumpMap"));
    EXPECT_EQ(material->GetTexture("_BumpMap")->Name(), set->Texture() + "_nm");
  }
  // On one set, a ball of each side is laid side by side, so that the picture shows the two
  // patterns next to each other; the glow that marks the local side's balls is switched off on
  // them for the picture, so that nothing but the pattern tells them apart.
  if (c.client) {
    Ball* pair[3] = {nullptr, nullptr, nullptr};
    for (Ball* ball : Ball::PlayBalls()) {
      if (ball->Object().Position().z < 0.0f && !pair[static_cast<int>(ball->Owner())])
        pair[static_cast<int>(ball->Owner())] = ball;
    }
    ASSERT_TRUE(pair[1] && pair[2]);
    const glm::vec3 spot = pair[1]->Object().Position();
    for (int side = 1; side <= 2; ++side) {
      engine::Rigidbody* body = pair[side]->Body();
      ASSERT_NE(body, nullptr);
      body->SetPosition(spot + glm::vec3(side == 1 ? 0.0f : 0.14f, 0.0f, 0.0f));
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
      pair[side]->Object().GetComponentInChildren<engine::MeshRenderer>()->GetMaterial()->DisableKeyword(
          "_EMISSION");
    }
    match->Frames(1);
  }
  // A close look from behind the throwing end at the balls that lie there, over the play camera.
  // (The ball waiting on the throwing spot, at positive z, is left out.) On one set, at the pair.
  glm::vec3 centre{0.0f};
  int thrown = 0;
  for (const Ball* ball : Ball::PlayBalls()) {
    if (ball->Object().Position().z > 0.0f)
      continue;
    centre += ball->Object().Position();
    ++thrown;
  }
  ASSERT_GT(thrown, 0);
  centre /= static_cast<float>(thrown);
  glm::vec3 offset(0.0f, 0.7f, 1.3f);
  if (c.client) {
    for (const Ball* ball : Ball::PlayBalls()) {
      if (ball->Owner() == BallOwner::Server && ball->Object().Position().z < 0.0f) {
        centre = ball->Object().Position() + glm::vec3(0.07f, 0.0f, 0.0f);
        break;
      }
    }
    offset = glm::vec3(0.0f, 0.18f, 0.32f);
  }
  engine::SceneObject& eye = match->Runtime().CreateObject("SetsCamera");
  eye.SetPosition(centre + offset);
  eye.LookAt(centre);
  engine::Camera& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(45.0f);
  camera.SetNearClipPlane(0.05f);
  camera.SetDepth(50.0f);
  drawing = true;
  match->Frames(3);
  const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  const std::string file =
      std::string("sets-") + c.host + "-" + BallCharacteristics::Client()->Text() + ".png";
  EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string())) << file;
  EXPECT_FALSE(log.Contains("Textures/Balls/"));
}

INSTANTIATE_TEST_SUITE_P(ThreePairs, BallSetsScreenshot,
                         ::testing::Values(SetsCase{"Rubber", 11}, SetsCase{"Iron", 12},
                                           SetsCase{"Tmesis", 13}, SetsCase{"Iron", 14, "Iron"}),
                         [](const ::testing::TestParamInfo<SetsCase>& param) {
                           return std::string(param.param.host) + (param.param.client ? "_both" : "");
                         });

}  // namespace
}  // namespace bocce
