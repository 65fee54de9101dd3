// Close calls: which round ends count as one, and the measuring view a real match shows for one.
//
// The match test plays a computer-against-computer match until the last ball of the first round
// lies still, and in the half second before the referee judges the round lays the balls out as
// the case says: the host's nearest ball 300 mm from the little ball, the other side's at the
// case's distance, everything else a metre and more away (the ball just thrown too). Then it
// watches what the game does: the measuring view with both distances before the round's score, or
// the score at once. In an offscreen window it saves the view as "close-call.png".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Text.h"
#include "match/Ball.h"
#include "match/CloseCall.h"
#include "match/MatchSession.h"
#include "match/Player.h"
#include "match/Referee.h"
#include "match/hud/CloseCallView.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

using Lie = CloseCall::Lie;

struct JudgeCase {
  const char* what;
  std::vector<Lie> lies;
  bool close;
  std::size_t server = 0;
  std::size_t client = 0;
};

const glm::vec3 kLittle{0.0f, 0.0f, -8.0f};

Lie At(BallOwner owner, float dx, float dz) {
  return {owner, kLittle + glm::vec3(dx, 0.0f, dz)};
}

TEST(CloseCallJudge, TheNearestBallOfEachSideWithinTwoCentimetresMakesACloseCall) {
  const BallOwner S = BallOwner::Server, C = BallOwner::Client;
  const JudgeCase cases[] = {
      {"12 mm apart", {At(S, 0.30f, 0.0f), At(C, 0.0f, 0.312f)}, true, 0, 1},
      {"19 mm apart", {At(C, 0.0f, -0.319f), At(S, 0.30f, 0.0f)}, true, 1, 0},
      {"the same distance", {At(S, 0.25f, 0.0f), At(C, -0.25f, 0.0f)}, true, 0, 1},
      {"21 mm apart", {At(S, 0.30f, 0.0f), At(C, 0.0f, 0.321f)}, false},
      {"far apart", {At(S, 0.10f, 0.0f), At(C, 0.9f, 0.0f)}, false},
      {"each side's nearest counts, not the two nearest balls",
       {At(S, 0.10f, 0.0f), At(S, 0.11f, 0.0f), At(C, 0.0f, 0.40f), At(C, 0.0f, 0.115f)},
       true,
       0,
       3},
      {"the two nearest are one side's: the other side is far",
       {At(S, 0.10f, 0.0f), At(S, 0.11f, 0.0f), At(C, 0.0f, 0.5f)},
       false},
      {"one side only", {At(S, 0.10f, 0.0f), At(S, 0.105f, 0.0f)}, false},
      {"a ball of no side is left out",
       {At(BallOwner::None, 0.30f, 0.0f), At(S, 0.30f, 0.0f), At(C, 0.5f, 0.0f)},
       false},
      {"no balls", {}, false},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CloseCall::Measure> m = CloseCall::Judge(c.lies, kLittle);
    ASSERT_EQ(m.has_value(), c.close);
    if (!m)
      continue;
    EXPECT_EQ(m->server, c.server);
    EXPECT_EQ(m->client, c.client);
    EXPECT_FLOAT_EQ(m->serverDistance, glm::distance(c.lies[c.server].position, kLittle));
    EXPECT_FLOAT_EQ(m->clientDistance, glm::distance(c.lies[c.client].position, kLittle));
  }
}

TEST(CloseCallJudge, LabelsAreWholeMillimetres) {
  const std::pair<float, const char*> cases[] = {
      {0.3f, "300 mm"}, {0.3124f, "312 mm"}, {0.3126f, "313 mm"}, {0.0f, "0 mm"}, {1.25f, "1250 mm"}};
  for (const auto& [metres, label] : cases)
    EXPECT_EQ(CloseCallView::Label(metres), label) << metres;
}

struct MatchCase {
  const char* name;
  float clientMillimetres;
  bool view;
};

class CloseCallMatch : public ::testing::TestWithParam<MatchCase> {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce close call", error);
    if (window)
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

std::vector<Ball*> Regular() {
  std::vector<Ball*> balls;
  for (Ball* b : Ball::PlayBalls())
    if (!b->IsLittleBall())
      balls.push_back(b);
  return balls;
}

// The last ball of the round lies on the court and everything is still: the referee judges the
// round half a second after this. (Balls lost to a foul are no longer in play; enough are left.)
bool LastBallAtRest() {
  const std::vector<Ball*> balls = Regular();
  const Ball* last = Ball::Last();
  const Referee* referee = Referee::Instance();
  if (!referee || referee->BallsLeftMe() > 0 || referee->BallsLeftEnemy() > 0 || !last ||
      last->IsLittleBall() || last->Position().z > 0.0f || balls.size() < 4)
    return false;
  for (const Ball* b : balls) {
    if (b->Position().z > 0.0f || b->IsMoving())
      return false;
    if (const engine::Rigidbody* body = b->Body(); body && glm::length(body->Velocity()) > 0.05f)
      return false;
  }
  return true;
}

void Put(Ball& ball, const glm::vec3& position) {
  engine::Rigidbody* body = ball.Body();
  ASSERT_NE(body, nullptr);
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  body->SetPosition(position);
  ball.Object().SetPosition(position);
  // Where it rests now: the rules judge pushes from here.
  ball.UpdatePosition();
}

std::string TextOf(engine::Runtime& rt, const char* name) {
  engine::SceneObject* o = rt.Find(name);
  engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : std::string("<no ") + name + ">";
}

TEST_P(CloseCallMatch, TheMeasuringViewComesBeforeTheScoreOnlyForACloseCall) {
  const MatchCase& c = GetParam();
  MatchSession::Options o;
  o.seed = 5;
  o.beforeStart = [this](engine::Runtime& rt) {
    rt.AddHook(engine::FramePhase::Render, [this, &rt] {
      if (drawing && renderer)
        renderer->RenderFrame(rt);
    });
  };
  match = std::make_unique<MatchSession>(o);
  std::vector<std::pair<float, float>> shown;
  engine::ScopedConnection<float, float> listen(Player::Events().closeCallShown,
                                                [&](float s, float cl) { shown.emplace_back(s, cl); });
  ASSERT_TRUE(match->RunUntil(LastBallAtRest, 600.0))
      << match->GameTime() << " s, " << Regular().size() << " balls, rounds " << match->Rounds().size();
  ASSERT_TRUE(match->Rounds().empty());

  // The layout: from the little ball, towards the middle of the court on both axes.
  const Ball* little = Ball::LittleBall();
  ASSERT_NE(little, nullptr);
  const glm::vec3 l = little->Position();
  std::vector<Ball*> balls = Regular();
  Ball* last = Ball::Last();
  const float y = balls.front()->Position().y;
  const float dy = y - l.y;
  const float sx = l.x > 0.0f ? -1.0f : 1.0f;
  const float sz = l.z > -8.75f ? -1.0f : 1.0f;
  const auto horizontal = [dy](float metres) { return std::sqrt(metres * metres - dy * dy); };
  Ball* server = nullptr;
  Ball* client = nullptr;
  std::vector<Ball*> rest;
  for (Ball* b : balls) {
    if (b != last && b->Owner() == BallOwner::Server && !server) {
      server = b;
    } else if (b != last && b->Owner() == BallOwner::Client && !client) {
      client = b;
    } else {
      rest.push_back(b);
    }
  }
  ASSERT_TRUE(server && client);
  ASSERT_LE(rest.size(), 6u);
  Put(*server, {l.x, y, l.z + sz * horizontal(0.300f)});
  Put(*client, {l.x + sx * horizontal(c.clientMillimetres / 1000.0f), y, l.z});
  const glm::vec2 far[] = {{1.0f, 1.0f}, {1.3f, 0.3f}, {0.3f, 1.3f},
                           {1.6f, 1.0f}, {1.0f, 1.6f}, {1.7f, 1.7f}};
  for (std::size_t i = 0; i < rest.size(); ++i)
    Put(*rest[i], {l.x + sx * far[i].x, y, l.z + sz * far[i].y});

  // The referee's judgement comes within the half second; a close call shows at once.
  ASSERT_TRUE(match->RunUntil([&] { return !shown.empty() || !match->Rounds().empty(); }, 2.0));
  CloseCallView* view = CloseCallView::Instance();
  ASSERT_NE(view, nullptr);
  if (!c.view) {
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(view->IsShown());
    ASSERT_EQ(match->Rounds().size(), 1u);
    EXPECT_EQ(match->Rounds()[0].pointsServer, 1);
    return;
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NEAR(shown[0].first, 0.300f, 0.0005f);
  EXPECT_NEAR(shown[0].second, c.clientMillimetres / 1000.0f, 0.0005f);
  EXPECT_TRUE(view->IsShown());
  EXPECT_TRUE(match->Rounds().empty()) << "the score came with the measure";
  engine::Runtime& rt = match->Runtime();
  EXPECT_EQ(TextOf(rt, CloseCallView::kLabelServer), "300 mm");
  EXPECT_EQ(TextOf(rt, CloseCallView::kLabelClient),
            std::to_string(static_cast<int>(std::lround(c.clientMillimetres))) + " mm");
  engine::SceneObject* eye = rt.Find(CloseCallView::kCameraName);
  ASSERT_NE(eye, nullptr);
  EXPECT_TRUE(eye->ActiveInHierarchy());
  // Straight above the little ball, looking down.
  EXPECT_NEAR(eye->Position().x, l.x, 1e-3f);
  EXPECT_NEAR(eye->Position().z, l.z, 1e-3f);
  EXPECT_GT(eye->Position().y, l.y + CloseCallView::kMinCameraHeight - 0.01f);
  // Each label lies on the screen beside its ball.
  const engine::Camera* camera = eye->GetComponent<engine::Camera>();
  for (const Ball* ball : {server, client}) {
    const glm::vec3 p = camera->WorldToScreenPoint(ball->Position());
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, 1280.0f);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 720.0f);
  }

  if (renderer) {
    drawing = true;
    match->Frames(2);
    drawing = false;
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / "close-call.png").string()));
  }

  // The score follows the measure, and the view goes with it.
  match->Seconds(Player::kCloseCallSeconds - 0.5);
  EXPECT_TRUE(match->Rounds().empty());
  ASSERT_TRUE(match->RunUntil([&] { return !match->Rounds().empty(); }, 1.0));
  EXPECT_EQ(match->Rounds()[0].pointsServer, 1);
  EXPECT_EQ(match->Rounds()[0].pointsClient, 0);
  EXPECT_FALSE(view->IsShown());
  EXPECT_FALSE(eye->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Rounds, CloseCallMatch,
                         ::testing::Values(MatchCase{"TwelveMillimetres", 312.0f, true},
                                           MatchCase{"ThirtyMillimetres", 330.0f, false}),
                         [](const ::testing::TestParamInfo<MatchCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace bocce
