// A person aiming in the match scene: drags move the chosen point, taps move the ball on the
// throwing spot, the aim is drawn while the turn lasts, and the lob valid lines show on the
// opponent's balls. Input goes in as a person's would, through scripted input on the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "economy/Settings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "match/Autoplay.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "match/PlayGround.h"
#include "match/Player.h"
#include "match/hud/Aiminator.h"
#include "match/hud/BallLobValidLine.h"
#include "match/hud/CountDown.h"
#include "match/hud/HUD.h"
#include "match/hud/MatchCameraBuilder.h"
#include "services/ClickEvent.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

using Pointer = engine::ScriptedInput::Pointer;

bool MyBallWaits(bool littleBall) {
  const Ball* ball = Ball::Last();
  return ball && ball->IsLittleBall() == littleBall && ball->IsMyBall() && !ball->IsMoving() &&
         HUD::Shown() == false;
}

class AimingLoop : public ::testing::Test {
 protected:
  // A match without the autoplayer, up to the local side's little ball waiting on the spot, with
  // the HUD's slides and the camera's swoop to the thrower over.
  void Start(bool aim3D = true, bool tutorial = false) {
    MatchSession::Options o;
    o.autoplay = false;
    o.beforeStart = [this, aim3D, tutorial](engine::Runtime& rt) {
      Settings::Data().Aim3DEnabled = aim3D;
      if (tutorial)
        GameManager::Instance()->StartTutorial();
      script = &rt.AddSystem<engine::ScriptedInput>(rt);
    };
    match.emplace(o);
    ASSERT_TRUE(match->RunUntil([] { return HUD::Instance() && HUD::Instance()->ButtonSkipIntro(); }, 2.0));
    HUD::Instance()->ButtonSkipIntro()->Click();
    ASSERT_TRUE(match->RunUntil([] { return MyBallWaits(true); }, 20.0));
    match->Seconds(3.0);
  }
  // Throws with the HUD's button until the local side's regular ball waits on the spot and
  // `ready` holds; false when that takes too long.
  bool PlayOnUntilMyTurn(const std::function<bool()>& ready) {
    for (int turn = 0; turn < 12; ++turn) {
      if (!match->RunUntil([] { return MyBallWaits(false); }, 120.0))
        return false;
      match->Seconds(1.5);
      if (ready())
        return true;
      Press();
    }
    return false;
  }
  void Press() { HUD::Instance()->ButtonThrow()->Click(); }

  engine::Runtime& World() { return match->Runtime(); }
  engine::Camera& AimCamera() {
    engine::SceneObject* holder = World().Find(MatchCameraBuilder::kAimCameraParentName);
    return *engine::Extensions::FindObject(holder, MatchCameraBuilder::kAimCameraName)
                ->GetComponent<engine::Camera>();
  }
  // Where the aiming takes a finger at a screen point: 3 m in front of the aim camera.
  glm::vec3 FingerPoint(glm::vec2 screen) {
    return AimCamera().ScreenToWorldPoint({screen.x, screen.y, Player::kAimPointDepth});
  }
  bool OverUi(glm::vec2 screen) {
    return World().GetSystem<engine::EventSystem>()->ElementAt(screen) != nullptr;
  }
  Player& Me() { return *match->Local(); }
  Aiminator& Aim() { return *PlayGround::Instance()->aiminator->GetComponent<Aiminator>(); }

  std::optional<MatchSession> match;
  engine::ScriptedInput* script = nullptr;
};

// Left of the middle, below the name panels and above the 2D widget: only the court is there.
constexpr glm::vec2 kDragFrom{420.0f, 380.0f};
constexpr glm::vec2 kDragMid{444.0f, 410.0f};
constexpr glm::vec2 kDragTo{468.0f, 440.0f};

TEST_F(AimingLoop, ADragMovesTheAimByTheFingersOffsetInFrontOfTheAimCameraWithALag) {
  Start();
  ASSERT_FALSE(OverUi(kDragFrom));
  ASSERT_FALSE(OverUi(kDragTo));
  const glm::vec3 start = Me().aimPosition;
  ASSERT_EQ(start, Player::kLittleBallAimStart) << "nobody has aimed the little ball yet";

  script->Press(kDragFrom);
  match->Frames(1);
  EXPECT_EQ(Me().aimPosition, start) << "the press only takes the finger's point";
  script->MoveTo(kDragTo, 1);
  match->Frames(1);
  const glm::vec3 gap = FingerPoint(kDragTo) - FingerPoint(kDragFrom);
  // At 60 frames a second the smoothed point closes a sixth of the gap in a frame.
  EXPECT_NEAR(glm::distance(Me().aimPosition, start + gap / 6.0f), 0.0f, 1e-4f);
  // The button held still: the smoothed point catches up with the finger, and so does the aim.
  match->Frames(120);
  EXPECT_NEAR(glm::distance(Me().aimPosition, start + gap), 0.0f, 1e-3f);
  EXPECT_LT(gap.z, -0.3f) << "up the screen is down the court";
  EXPECT_NEAR(gap.y, 0.0f, 1e-5f) << "the finger's plane is level";

  // Let go and grab elsewhere: no jump to the new place.
  script->Release().Press(kDragFrom + glm::vec2(200.0f, -100.0f));
  match->Frames(3);
  EXPECT_NEAR(glm::distance(Me().aimPosition, start + gap), 0.0f, 1e-3f);
  script->Release();
  match->Frames(1);
  // What the court aims at follows the chosen point: the force marker stands on it.
  const glm::vec3 marker = PlayGround::Instance()->aiminator->Position();
  EXPECT_NEAR(marker.x, Me().aimPosition.x, 1e-5f);
  EXPECT_NEAR(marker.z, Me().aimPosition.z, 1e-5f);
}

TEST_F(AimingLoop, AFingerRestingStillDoesNotMoveTheAimAndADragStartsOnItsSecondMove) {
  Start();
  const glm::vec3 start = Me().aimPosition;
  script->Press(kDragFrom, Pointer::Touch);
  match->Frames(20);
  EXPECT_EQ(Me().aimPosition, start);
  script->MoveTo(kDragMid, 1);
  match->Frames(1);
  EXPECT_EQ(Me().aimPosition, start) << "the first move only takes the finger's point";
  script->MoveTo(kDragTo, 1);
  match->Frames(1);
  const glm::vec3 moved = Me().aimPosition;
  EXPECT_NEAR(glm::distance(moved, start + (FingerPoint(kDragTo) - FingerPoint(kDragMid)) / 6.0f), 0.0f,
              1e-4f);
  // The smoothed point is still behind the finger, but a finger at rest is no drag.
  match->Frames(30);
  EXPECT_EQ(Me().aimPosition, moved);
  script->Release();
  match->Frames(1);
}

TEST_F(AimingLoop, TheChosenPointStaysInTheAimBox) {
  Start();
  // Drag far up the screen, again and again: the point stops at the far end of the aim box.
  for (int i = 0; i < 4; ++i) {
    script->Press({420.0f, 300.0f}).MoveTo({420.0f, 560.0f}, 5).Wait(60).Release();
    script->RunUntilIdle();
  }
  EXPECT_EQ(Me().aimPosition.z, PlayGround::kAimBounds.min.z);
}

struct TapCase {
  const char* name;
  Pointer pointer;
  glm::vec3 court;  // where the tap lands on the court
  bool moves;
};

void PrintTo(const TapCase& c, std::ostream* os) {
  *os << c.name;
}

const TapCase kTapCases[] = {
    {"a click in the thrower's area", Pointer::Mouse, {0.6f, 0.0f, 7.3f}, true},
    {"a touch in the thrower's area", Pointer::Touch, {-0.5f, 0.0f, 7.0f}, true},
    {"a touch ahead of the thrower's area", Pointer::Touch, {0.6f, 0.0f, 5.6f}, false},
};

class AimingLoopTap : public AimingLoop, public ::testing::WithParamInterface<TapCase> {};

TEST_P(AimingLoopTap, ATapInsideTheThrowingBoundsMovesTheBallSidewaysOnTheHost) {
  const TapCase& c = GetParam();
  Start();
  Ball* ball = Ball::Last();
  const glm::vec3 before = ball->Position();
  const engine::Camera* camera = ClickEvent::MainCamera(World());
  const glm::vec3 screen = camera->WorldToScreenPoint(c.court);
  ASSERT_GT(screen.z, 0.0f);
  ASSERT_FALSE(OverUi({screen.x, screen.y})) << "the court is in view there";
  script->Tap({screen.x, screen.y}, c.pointer);
  match->Frames(5);
  const glm::vec3 after = ball->Position();
  EXPECT_NEAR(after.x, c.moves ? c.court.x : before.x, 0.02f);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.z, before.z);
}

INSTANTIATE_TEST_SUITE_P(Cases, AimingLoopTap, ::testing::ValuesIn(kTapCases),
                         [](const ::testing::TestParamInfo<TapCase>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return name;
                         });

struct CountdownCase {
  const char* name;
  bool tutorial;
  bool aim3D;
  std::optional<int> seconds;
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
  *os << c.name;
}

class AimingLoopCountdown : public AimingLoop, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(AimingLoopCountdown, TheAimingCountdownRunsOutsideTheTutorial) {
  const CountdownCase& c = GetParam();
  Start(c.aim3D, c.tutorial);
  const CountDown* countDown = CountDown::Instance();
  ASSERT_NE(countDown, nullptr);
  ASSERT_EQ(countDown->IsCounting(), c.seconds.has_value());
  if (!c.seconds)
    return;
  // Three seconds into it.
  EXPECT_LE(countDown->SecondsLeft(), *c.seconds - 2);
  EXPECT_GE(countDown->SecondsLeft(), *c.seconds - 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, AimingLoopCountdown,
                         ::testing::Values(CountdownCase{"Aim3D", false, true, Player::kAim3DSeconds},
                                           CountdownCase{"Aim2D", false, false, Player::kAim2DSeconds},
                                           CountdownCase{"Tutorial", true, true, std::nullopt}),
                         [](const ::testing::TestParamInfo<CountdownCase>& param) {
                           return param.param.name;
                         });

TEST_F(AimingLoop, In3DAimTheAimIsDrawnFromTheBallWhileTheTurnLastsAndGoesWithTheThrow) {
  Start(true);
  Aiminator& aim = Aim();
  ASSERT_TRUE(aim.Owner().ActiveSelf());
  EXPECT_FALSE(PlayGround::Instance()->aim2D->ActiveSelf());
  const std::vector<glm::vec3>& points = aim.Line()->Positions();
  ASSERT_GT(points.size(), 10u);
  EXPECT_EQ(points.front(), Ball::Last()->Position());
  EXPECT_NEAR(points.back().z, Me().aimPosition.z, 1e-5f);
  // The point the throw goes to is the wandering one, around the chosen point.
  const float r = PlayGround::Instance()->LastAimParameters().radius;
  const glm::vec3 circle = aim.AimCircle()->Position();
  const glm::vec2 chosen(Me().aimPosition.x, Me().aimPosition.z);
  EXPECT_LE(glm::distance(glm::vec2(circle.x, circle.z), chosen), r * 1.5f);
  const glm::vec3 target = PlayGround::Instance()->AimPosition();
  EXPECT_LE(glm::distance(glm::vec2(target.x, target.z), chosen), r * 1.5f + 0.1f);
  EXPECT_EQ(target.y, 0.0f) << "the circle stands on the court: the throw is not aimed above it";

  Press();
  EXPECT_FALSE(aim.Owner().ActiveSelf());
  EXPECT_EQ(aim.Line()->PositionCount(), 0u);
}

TEST_F(AimingLoop, In2DAimTheFirstMarkerSweepsThenTheSecondWhileTheChosenPointHolds) {
  Start(false);
  PlayGround& ground = *PlayGround::Instance();
  engine::SceneObject& across = *ground.aim2DBall1;
  engine::SceneObject& along = *ground.aim2DBall2;
  ASSERT_TRUE(ground.aim2D->ActiveInHierarchy());
  EXPECT_FALSE(along.ActiveSelf());
  const glm::vec2 acrossOnScreen = across.GetComponent<engine::RectTransform>()->ScreenRect().Center();
  match->Frames(20);
  EXPECT_NE(across.GetComponent<engine::RectTransform>()->ScreenRect().Center().x, acrossOnScreen.x)
      << "the marker is drawn where the sweep puts it";
  // In the first phase a drag still moves the chosen point.
  const glm::vec3 before = Me().aimPosition;
  script->Press(kDragFrom).MoveTo(kDragTo, 3).Wait(10).Release();
  script->RunUntilIdle();
  EXPECT_NE(Me().aimPosition, before);

  Press();
  ASSERT_TRUE(Player::aim2DSecond);
  match->Frames(2);
  const float acrossHeld = across.Position().x;
  const float alongAt = along.Position().y;
  EXPECT_TRUE(along.ActiveSelf());
  const glm::vec3 chosen = Me().aimPosition;
  script->Press(kDragFrom).MoveTo(kDragTo, 3).Wait(10).Release();
  script->RunUntilIdle();
  match->Frames(20);
  EXPECT_EQ(Me().aimPosition, chosen) << "frozen in the second phase";
  EXPECT_EQ(across.Position().x, acrossHeld);
  EXPECT_NE(along.Position().y, alongAt);
  EXPECT_TRUE(Aim().Owner().ActiveSelf()) << "the 2D aim draws its line and circle too";
}

TEST_F(AimingLoop, WithTheLobToggleOnOnlyTheOpponentsBallsShowTheirLines) {
  Start();
  Press();  // the little ball
  auto bothSidesInPlay = [] {
    bool mine = false;
    bool theirs = false;
    for (const Ball* ball : Ball::PlayBalls()) {
      if (ball == Ball::Last())
        continue;
      (ball->Owner() == BallOwner::Server ? mine : theirs) = true;
    }
    return mine && theirs;
  };
  ASSERT_TRUE(PlayOnUntilMyTurn(bothSidesInPlay));
  auto marksShown = [] {
    std::vector<std::pair<BallOwner, bool>> shown;
    for (Ball* ball : Ball::PlayBalls()) {
      const BallLobValidLine* line = ball->Object().GetComponent<BallLobValidLine>();
      shown.emplace_back(ball->Owner(), line->Mark()->ActiveSelf());
    }
    return shown;
  };
  for (auto [owner, shown] : marksShown())
    EXPECT_FALSE(shown);

  HUD::Instance()->ToggleLob()->SetIsOn(true);
  match->Frames(2);
  for (auto [owner, shown] : marksShown())
    EXPECT_EQ(shown, owner == BallOwner::Client);
  for (Ball* ball : Ball::PlayBalls()) {
    if (ball->Owner() != BallOwner::Client)
      continue;
    const glm::vec3 mark = ball->Object().GetComponent<BallLobValidLine>()->Mark()->Position();
    EXPECT_NEAR(mark.z - ball->Position().z, BallLobValidLine::kMarkAhead, 1e-4f);
  }

  HUD::Instance()->ToggleToss()->SetIsOn(true);
  match->Frames(2);
  for (auto [owner, shown] : marksShown())
    EXPECT_FALSE(shown);
}

// The point stays from throw to throw, except that the little ball starts everyone afresh: a side
// whose first regular ball comes after the other side threw the little ball aims at it.
TEST(AimingLoopRounds, AfterTheOtherSideThrewTheLittleBallTheFirstRegularBallAimsAtIt) {
  for (std::uint64_t seed : {7u, 3u, 11u, 5u, 13u, 17u}) {
    MatchSession::Options o;
    o.seed = seed;
    MatchSession match(o);
    // The autoplayer plays the first round; the second round's scene is built without it.
    engine::ScopedConnection<const Player::RoundReport&> stop(
        Player::Events().roundScored, [](const Player::RoundReport&) { Autoplay::SetEnabled(false); });
    ASSERT_TRUE(match.RunUntil([&] { return !match.Rounds().empty(); }, 900.0));
    if (match.Rounds().front().pointsClient == 0)
      continue;  // the computer must take the little ball
    ASSERT_TRUE(match.RunUntil(
        [] { return Ball::Last() && Ball::Last()->IsLittleBall() && !Ball::Last()->IsMyBall(); }, 30.0));
    ASSERT_TRUE(match.RunUntil([] { return MyBallWaits(false); }, 120.0));
    const Ball* little = Ball::LittleBall();
    ASSERT_NE(little, nullptr);
    const glm::vec3 aim = match.Local()->aimPosition;
    EXPECT_NEAR(aim.x, little->Position().x, 1e-5f);
    EXPECT_EQ(aim.y, 0.0f);
    EXPECT_NEAR(aim.z, little->Position().z, 1e-5f);
    return;
  }
  FAIL() << "no seed let the computer win the first round";
}

}  // namespace
}  // namespace bocce
