/*
 * Checks how the play-state controller turns a requested camera state into target-group entries, a
 * chase target, a window distance and a state of the camera driver. The first fixture builds a
 * court, a little ball and the cameras; its tests put balls in play, call ChangeState and read the
 * result back. A sentinel entry written beforehand shows whether a request left a group alone.
 * Other tests run frames and read the camera poses, or let a thrown ball make the requests itself.
 * The map tests use a bare runtime without balls, where the fly-over camera only arrives with a
 * map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/CameraStateDriver.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "match/MapTemplates.h"
#include "match/MatchHarness.h"
#include "match/Showmap.h"
#include "match/hud/CameraPlayStateController.h"
#include "match/hud/MatchCameraBuilder.h"
#include "services/ClickEvent.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

using engine::SceneObject;
using engine::TargetGroup;
using State = CameraPlayStateController::State;

// One entry of a target group as a test expects it; the object is compared by address.
struct Expected {
  const SceneObject* object;
  float weight;
  float radius;
};

// Compares position by position, so the order of the entries counts as much as their content. A
// wrong size ends this helper before the loop can index past the shorter list, but the calling
// test goes on.
void ExpectTargets(const TargetGroup& group, const std::vector<Expected>& expected) {
  const auto& targets = group.Targets();
  ASSERT_EQ(targets.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("target " + std::to_string(i));
    EXPECT_EQ(targets[i].object.Get(), expected[i].object);
    EXPECT_FLOAT_EQ(targets[i].weight, expected[i].weight);
    EXPECT_FLOAT_EQ(targets[i].radius, expected[i].radius);
  }
}

// The weights in entry order. Callers compare whole vectors exactly, which works because the
// expected weights are small whole numbers that a float holds without rounding.
std::vector<float> Weights(const TargetGroup& group) {
  std::vector<float> weights;
  for (const auto& t : group.Targets())
    weights.push_back(t.weight);
  return weights;
}

// Turns the local +z axis into world space. The target area lies at negative z, so a view down the
// court gives a negative z here.
glm::vec3 Forward(const SceneObject& object) {
  return object.Rotation() * glm::vec3(0, 0, 1);
}

// A court with its balls and the match cameras built on it; the little ball lies in the target
// area and the aim marker stands near it.
class CameraPlayStateControllerTest : public ::testing::Test {
 protected:
  // The members are initialised before this body, so the cameras already exist when the first
  // frame runs. The marker is handed to the ground before that frame, the little ball is placed
  // after it.
  CameraPlayStateControllerTest() {
    marker.SetPosition({0.3f, 0.0f, -7.5f});
    h.Ground().aiminator = &marker;
    h.Frames(1);
    little = h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
  }

  CameraPlayStateController& Controller() { return *cameras.controller; }
  engine::CameraStateDriver& Driver() { return *Controller().animator; }
  TargetGroup& AimGroup() { return *Controller().ballGroupThrow; }
  TargetGroup& SpectateGroup() { return *Controller().ballGroupSpectate; }
  TargetGroup& ChaseGroup() { return *Controller().ballGroupThrowToss; }
  TargetGroup& SlowMotionGroup() { return *Controller().ballGroupSlowMotionHit; }
  engine::VirtualCamera& Window() { return *Controller().cameraWindow; }
  // Two balls resting in the target area and a third of the local side in hand.
  void ThreeBallsInPlay() {
    // The groups list the regular balls in the order of these calls, and the little ball behind
    // them although the fixture placed it first. The expected lists of the tests rest on that
    // order.
    resting1 = h.Place(BallOwner::Server, {-0.5f, 0.0f, -8.0f});
    resting2 = h.Place(BallOwner::Client, {0.5f, 0.0f, -9.5f});
    current = h.Take(false, BallOwner::Server);
  }
  // Puts an entry no request may write into each group the test expects to be left alone.
  void MarkGroups(std::initializer_list<TargetGroup*> groups) {
    // Weight and radius 7 occur in no expected entry, so a group that was written to can't pass
    // for an untouched one.
    for (TargetGroup* g : groups)
      g->SetTargets({{&sentinel, 7.0f, 7.0f}});
  }

  // Has to stay the first member: the marker, the sentinel and the cameras are made in its
  // runtime, and members are initialised in the order of declaration and destroyed in reverse.
  MatchHarness h;
  SceneObject& marker = h.Runtime().CreateObject("Aiminator");
  SceneObject& sentinel = h.Runtime().CreateObject("Sentinel");
  MatchCameraBuilder::Built cameras = MatchCameraBuilder::Build(h.Runtime());
  // Set at the end of the constructor. The other three stay null until a test puts those balls in
  // play.
  Ball* little = nullptr;
  Ball* resting1 = nullptr;
  Ball* resting2 = nullptr;
  Ball* current = nullptr;
};

TEST_F(CameraPlayStateControllerTest, IsTheSceneInstanceAndDrawsTheWindowOverTheMainCamera) {
  EXPECT_EQ(CameraPlayStateController::Instance(), cameras.controller);
  EXPECT_EQ(ClickEvent::MainCamera(h.Runtime()), cameras.mainCamera);
  EXPECT_EQ(cameras.windowCamera->ViewportRect(), (engine::Rect{1.0f, 1.0f, 0.3f, 0.7f}))
      << "starts off-screen";
  EXPECT_GT(cameras.windowCamera->Depth(), cameras.mainCamera->Depth()) << "drawn over the main picture";
}

// The spectator weights are the part that changes with the state; the aim group is expected to be
// the same for each one.
struct GroupCase {
  State state;
  std::vector<float> spectateWeights;  // resting1, resting2, current, little ball, marker
};

TEST_F(CameraPlayStateControllerTest,
       AForcedRequestFillsTheCourtGroupsWithEveryBallTheLittleBallAndTheMarker) {
  ThreeBallsInPlay();
  const std::vector<GroupCase> cases = {
      {State::Throw, {0, 0, 0, 0, 30}},      {State::ThrowToss, {10, 10, 1, 30, 0}},
      {State::Spectate, {10, 10, 1, 30, 0}}, {State::SlowMotionHit, {10, 10, 1, 30, 0}},
      {State::Showmap, {10, 10, 1, 30, 0}},
  };
  // The states follow one another on the same groups, so entries added to the old ones instead of
  // replacing them would show as a wrong size.
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(std::string(CameraPlayStateController::StateName(c.state)));
    Controller().ChangeState(c.state, true);
    EXPECT_EQ(Controller().CameraState(), c.state);
    // The ball in hand has 30 of a total weight of 31 and the little ball the remaining 1. Entries
    // of weight 0 keep their place in the list without counting.
    ExpectTargets(AimGroup(), {{&resting1->Object(), 0, 0.1f},
                               {&resting2->Object(), 0, 0.1f},
                               {&current->Object(), 30, 2},
                               {&little->Object(), 1, 0.1f},
                               {&marker, 0, 0.1f}});
    const std::vector<SceneObject*> order = {&resting1->Object(), &resting2->Object(), &current->Object(),
                                             &little->Object(), &marker};
    ASSERT_EQ(SpectateGroup().Targets().size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(SpectateGroup().Targets()[i].object.Get(), order[i]);
      EXPECT_FLOAT_EQ(SpectateGroup().Targets()[i].radius, 0.1f);
    }
    EXPECT_EQ(Weights(SpectateGroup()), c.spectateWeights);
  }
}

// Aiming gives weight in the spectator group to the marker alone. Without a marker that group
// still has five entries, yet IsEmpty is true because none of them counts; the aim group still has
// the ball in hand.
TEST_F(CameraPlayStateControllerTest, WithoutAnAimMarkerItsEntryStaysAndCountsForNothing) {
  ThreeBallsInPlay();
  h.Ground().aiminator = nullptr;
  Controller().ChangeState(State::Throw, true);
  ASSERT_EQ(AimGroup().Targets().size(), 5u);
  EXPECT_EQ(AimGroup().Targets().back().object.Get(), nullptr);
  ASSERT_EQ(SpectateGroup().Targets().size(), 5u);
  EXPECT_TRUE(SpectateGroup().IsEmpty()) << "the aiming spectator group frames nothing but the marker";
  EXPECT_FALSE(AimGroup().IsEmpty());
}

TEST_F(CameraPlayStateControllerTest, ThrowingTheLittleBallFramesTheMarkerAndLeavesChaseAndSlowMotionAlone) {
  resting1 = h.Place(BallOwner::Server, {-0.5f, 0.0f, -8.0f});
  resting2 = h.Place(BallOwner::Client, {0.5f, 0.0f, -9.5f});
  // Taking the little ball hands out the ball the fixture placed, so the pointer stays good and no
  // second little ball appears in the lists.
  ASSERT_EQ(h.Take(true, BallOwner::Server), little);
  // The lob toggle is on throughout, yet aiming is expected to give 8 and not the 3 of a regular
  // lob: the little ball decides before the toggle does.
  Controller().SetLobToggleQuery([] { return true; });
  struct Case {
    State state;
    std::vector<float> spectateWeights;  // resting1, resting2, little ball, marker
    float windowDistance;                // the distance set beforehand (5) unless aiming
  };
  const std::vector<Case> cases = {
      {State::Throw, {0, 0, 0, 30}, 8.0f},
      {State::Spectate, {10, 10, 1, 30}, 5.0f},
      {State::ThrowToss, {10, 10, 1, 30}, 5.0f},
      {State::SlowMotionHit, {10, 10, 1, 30}, 5.0f},
  };
  engine::VirtualCamera& chase = *Controller().cameraThrowToss;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CameraPlayStateController::StateName(c.state)));
    // Marked afresh on each pass, so a write in one state can't be mistaken for a write in the
    // next.
    MarkGroups({&ChaseGroup(), &SlowMotionGroup()});
    chase.SetFollow(&sentinel);
    // Equal ends pin the distance to one value. 5 is none of the aiming distances 3, 4 and 8, so a
    // state that sets the window would be seen.
    Window().SetDistanceRange(5.0f, 5.0f);
    Controller().ChangeState(c.state, true);
    EXPECT_EQ(Weights(SpectateGroup()), c.spectateWeights);
    ExpectTargets(AimGroup(), {{&resting1->Object(), 0, 0.1f},
                               {&resting2->Object(), 0, 0.1f},
                               {&little->Object(), 1, 0.1f},
                               {&marker, 0, 0.1f}});
    ExpectTargets(ChaseGroup(), {{&sentinel, 7, 7}});
    ExpectTargets(SlowMotionGroup(), {{&sentinel, 7, 7}});
    EXPECT_EQ(chase.Follow().Object(), &sentinel);
    EXPECT_FLOAT_EQ(Window().MinDistance(), c.windowDistance);
    EXPECT_FLOAT_EQ(Window().MaxDistance(), c.windowDistance);
  }
}

TEST_F(CameraPlayStateControllerTest, AimingARegularBallSetsTheWindowDistanceFromTheLobToggle) {
  ThreeBallsInPlay();
  bool lobOn = false;
  // The query captures the flag by reference, so changing the variable is enough and the query is
  // registered only once.
  Controller().SetLobToggleQuery([&lobOn] { return lobOn; });
  for (const auto& [lob, distance] : std::vector<std::pair<bool, float>>{{true, 3.0f}, {false, 4.0f}}) {
    lobOn = lob;
    // Forced, because on the second pass Throw is already the current state and a plain request
    // would not rebuild it.
    Controller().ChangeState(State::Throw, true);
    EXPECT_FLOAT_EQ(Window().MinDistance(), distance) << "lob " << lob;
    EXPECT_FLOAT_EQ(Window().MaxDistance(), distance) << "lob " << lob;
  }
}

// The type of throw can change while the player aims. SetThrowType has to reach the window by
// itself, with no new ChangeState, and one frame later the framing distance must be the new one.
TEST_F(CameraPlayStateControllerTest, TheThrowTypeMovesTheWindowViewAtOnce) {
  ThreeBallsInPlay();
  Controller().ChangeState(State::Throw, true);
  h.Frames(1);
  struct Case {
    bool littleBall;
    bool lob;
    float distance;
  };
  // The little ball gives 8 with either lob setting. The last case repeats the first to show that
  // the way back from 8 to 3 works too.
  for (const Case& c : std::vector<Case>{
           {false, true, 3}, {false, false, 4}, {true, true, 8}, {true, false, 8}, {false, true, 3}}) {
    SCOPED_TRACE(testing::Message() << "little ball " << c.littleBall << ", lob " << c.lob);
    Controller().SetThrowType(c.littleBall, c.lob);
    h.Frames(1);
    EXPECT_FLOAT_EQ(Window().FramingDistance(), c.distance);
  }
}

TEST_F(CameraPlayStateControllerTest, TheChaseFollowsTheThrownBallAndTheSlowMotionViewNeedsAnAimedAtBall) {
  ThreeBallsInPlay();
  // Only the slow-motion group is marked: the toss is expected to rewrite the chase group but not
  // this one, as no ball is about to be hit yet.
  MarkGroups({&SlowMotionGroup()});
  Controller().ChangeState(State::ThrowToss, true);
  ExpectTargets(ChaseGroup(), {{&little->Object(), 1, 0.05f}, {&current->Object(), 1, 0.1f}});
  EXPECT_EQ(Controller().cameraThrowToss->Follow().Object(), &current->Object());
  ExpectTargets(SlowMotionGroup(), {{&sentinel, 7, 7}});

  // A lob aimed at the opponent's resting ball makes it the ball about to be hit.
  current->Throw(resting2->Position() - glm::vec3(0.0f, Ball::kRegularRadius, 0.0f), true, false, [] {});
  // The throw names the ball about to be hit at once, before any frame runs. The aim point is the
  // ball's centre lowered by one radius. Without this ball the next request would have nothing to
  // frame.
  ASSERT_EQ(Ball::SlowMotionHittedBall(), resting2);
  Controller().ChangeState(State::SlowMotionHit, true);
  // The thrown ball outweighs the one about to be hit by 5 to 1.
  ExpectTargets(SlowMotionGroup(), {{&resting2->Object(), 1, 0.1f}, {&current->Object(), 5, 0.1f}});
}

TEST_F(CameraPlayStateControllerTest, OnlyAForcedRequestRebuildsAndRestartsTheCurrentState) {
  ThreeBallsInPlay();
  Controller().ChangeState(State::Throw, true);
  h.Frames(10);
  const double before = Driver().StateTime();
  // Guards the later comparison: with a state time still at zero, a restart would look the same as
  // no restart.
  ASSERT_GT(before, 0.0);
  // The next ball is taken without the camera hearing of it.
  Ball* next = h.Take(false, BallOwner::Client);
  // The list goes stale on purpose: it keeps five entries, and index 2, the ball taken earlier,
  // still holds the 30.
  Controller().ChangeState(State::Throw, false);
  EXPECT_EQ(AimGroup().Targets().size(), 5u) << "left as it was";
  EXPECT_FLOAT_EQ(AimGroup().Targets()[2].weight, 30.0f);
  EXPECT_DOUBLE_EQ(Driver().StateTime(), before) << "not restarted";

  Controller().ChangeState(State::Throw, true);
  // The new ball goes in behind the other regular balls, at index 3, and pushes the little ball
  // and the marker back by one. The weight of 30 moves with the hand, from index 2 to index 3.
  ASSERT_EQ(AimGroup().Targets().size(), 6u);
  EXPECT_EQ(AimGroup().Targets()[3].object.Get(), &next->Object());
  EXPECT_FLOAT_EQ(AimGroup().Targets()[3].weight, 30.0f);
  EXPECT_FLOAT_EQ(AimGroup().Targets()[2].weight, 0.0f);
  // Read with no frame in between, so a restart shows as exactly zero.
  EXPECT_DOUBLE_EQ(Driver().StateTime(), 0.0) << "started again";
}

TEST_F(CameraPlayStateControllerTest, CameraStateNamesTheMachinesStateAndShowmapForAnyOther) {
  // A state the controller has no value for, entered through the driver behind its back.
  Driver().AddState("Intro", nullptr);
  for (State state :
       {State::Throw, State::ThrowToss, State::Spectate, State::SlowMotionHit, State::Showmap}) {
    Controller().ChangeState(state, true);
    EXPECT_EQ(Driver().CurrentState(), CameraPlayStateController::StateName(state));
    EXPECT_EQ(Controller().CameraState(), state);
    ASSERT_TRUE(Driver().ChangeState("Intro"));
    // The controller reads its state from the driver and does not remember its last request;
    // otherwise the state asked for above would still be reported here.
    EXPECT_EQ(Controller().CameraState(), State::Showmap) << "in 'Intro'";
  }
}

TEST_F(CameraPlayStateControllerTest, TheViewsLookDownTheCourtFromTheThrowersSide) {
  ThreeBallsInPlay();
  const SceneObject& main = cameras.mainCamera->Owner();
  const SceneObject& window = cameras.windowCamera->Owner();
  Controller().ChangeState(State::Throw, true);
  // Enough frames for the views to settle, as the checks below are about where the cameras end up
  // and not about the way there.
  h.Frames(200);
  EXPECT_GT(main.Position().z, Ball::kThrowingSpot.z) << "behind the thrower";
  EXPECT_GT(main.Position().y, Ball::kThrowingSpot.y);
  // Forward is a unit vector, so below -0.8 means within about 37 degrees of the court's long
  // axis.
  EXPECT_LT(Forward(main).z, -0.8f) << "facing the target area";
  EXPECT_LT(Forward(window).y, -0.8f) << "the window looks down";
  // 4 is the window distance for a regular ball without a lob; no toggle query is set in this
  // test.
  EXPECT_NEAR(glm::distance(window.Position(), marker.Position()), 4.0f, 0.05f) << "onto the marker";

  Controller().ChangeState(State::Spectate, true);
  h.Frames(200);
  EXPECT_GT(main.Position().y, 2.0f) << "high above the court";
  // Below -0.5 means looking down by more than 30 degrees.
  EXPECT_LT(Forward(main).y, -0.5f);
  EXPECT_LT(Forward(main).z, 0.0f);
  EXPECT_GT(main.Position().z, little->Position().z) << "on the thrower's side of the little ball";
}

// The requests a ball makes of the camera while it is thrown, as the frames show them.
TEST(CameraRequestsOfTheBall, TheLocalSidesThrowsAreChasedOrSpectatedAndALobAtAnOpponentBallSlowsDown) {
  struct Case {
    const char* what;
    bool littleBall;
    BallOwner owner;
    bool lobAtOpponent;
    std::vector<State> states;  // the camera states the frames went through, in order
  };
  const std::vector<Case> cases = {
      {"the local side's toss", false, BallOwner::Server, false, {State::Throw, State::ThrowToss}},
      {"the local side's little ball", true, BallOwner::Server, false, {State::Throw, State::Spectate}},
      {"the opponent's toss", false, BallOwner::Client, false, {State::Spectate}},
      {"a lob at an opponent ball",
       false,
       BallOwner::Server,
       true,
       {State::Throw, State::ThrowToss, State::SlowMotionHit, State::ThrowToss}},
  };
  // Each case gets its own harness and cameras, so nothing of one throw is left over for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchHarness h;
    const MatchCameraBuilder::Built cameras = MatchCameraBuilder::Build(h.Runtime());
    h.Frames(1);
    Ball* opponent = nullptr;
    // For the little ball's own throw the court stays empty. In the other cases one more ball lies
    // there, belonging to the side that does not throw.
    if (!c.littleBall) {
      h.Place(BallOwner::Server, {0.4f, 0.0f, -9.5f}, true);
      opponent =
          h.Place(c.owner == BallOwner::Server ? BallOwner::Client : BallOwner::Server, {0.0f, 0.0f, -8.0f});
    }
    Ball* ball = h.Take(c.littleBall, c.owner);
    // As the match set-up does for a prepared ball.
    cameras.controller->ChangeState(c.owner == BallOwner::Server ? State::Throw : State::Spectate, true);
    // The opponent pointer is read only for the lob, and that case always has a ball placed above;
    // in the little ball's case it is null.
    const glm::vec3 aim = c.lobAtOpponent ? opponent->Position() - glm::vec3(0.0f, Ball::kRegularRadius, 0.0f)
                                          : glm::vec3(-0.6f, 0.0f, -9.0f);
    std::vector<State> seen;
    // Starts at normal speed and is lowered only during SlowMotionHit, so the 0.25 expected below
    // also proves that the slowdown fell into that state.
    float slowestScale = 1.0f;
    int stopped = 0;
    ball->Throw(aim, c.lobAtOpponent, false, [&stopped] { ++stopped; });
    const bool finished = h.RunUntil(
        [&] {
          // Adds a state only when it differs from the last one noted, so many frames in one state
          // count once, while a return to an earlier state, such as ThrowToss after the hit, is
          // noted again.
          const State now = cameras.controller->CameraState();
          if (seen.empty() || seen.back() != now)
            seen.push_back(now);
          if (now == State::SlowMotionHit)
            slowestScale = std::min(slowestScale, h.Runtime().Clock().TimeScale());
          return stopped > 0;
        },
        30.0);
    ASSERT_TRUE(finished);
    EXPECT_EQ(seen, c.states);
    if (c.lobAtOpponent) {
      EXPECT_FLOAT_EQ(slowestScale, 0.25f);
      EXPECT_EQ(cameras.controller->ballGroupSlowMotionHit->Targets().size(), 2u);
    }
  }
}

// The map's fly-over camera appears after the cameras are built; the fly-over state picks it up.
class CameraShowmapTest : public testing_support::RuntimeFixture {
 protected:
  // The cameras are member initialisers and therefore built before this body registers the map
  // templates, which gives the order the tests need: cameras first, map later.
  CameraShowmapTest() {
    bocce::ResetProcessState();
    engine::PhysicsWorld::Install(rt);
    MapTemplates::Register(rt);
  }
  ~CameraShowmapTest() override { bocce::ResetProcessState(); }
  // Looks the camera up by name at each call, so it gives null without a map and the new camera
  // after a change of maps.
  engine::VirtualCamera* MapCamera() {
    SceneObject* object = rt.Find(Showmap::kCameraName);
    return object ? object->GetComponent<engine::VirtualCamera>() : nullptr;
  }

  MatchCameraBuilder::Built cameras = MatchCameraBuilder::Build(rt);
  // Taken from the cameras above, so it has to be declared after them.
  engine::CameraStateDriver& driver = *cameras.controller->animator;
};

TEST_F(CameraShowmapTest, TheFlyOverShowsTheMapsCameraOnceTheMapIsThere) {
  Frames(2, 0.02);
  EXPECT_EQ(cameras.controller->CameraState(), State::Showmap);
  EXPECT_EQ(driver.StateCamera("Showmap"), nullptr);
  // Where the camera stands without a map, to prove later that the fly-over really moved it.
  const glm::vec3 before = cameras.mainCamera->Owner().Position();

  SceneObject* map = rt.Instantiate(MapTemplates::kMaps[0].templateName);
  ASSERT_NE(map, nullptr);
  Frames(2, 0.02);
  engine::VirtualCamera* flyOver = MapCamera();
  ASSERT_NE(flyOver, nullptr);
  EXPECT_EQ(driver.StateCamera("Showmap"), flyOver);
  EXPECT_EQ(driver.LiveCamera(), flyOver);
  // Exactly equal: the main camera stands on the live one, with no remainder of a blend.
  EXPECT_EQ(cameras.mainCamera->Owner().Position(), flyOver->Owner().Position());
  EXPECT_NE(cameras.mainCamera->Owner().Position(), before);

  // A new map (the next match on this scene): its camera replaces the destroyed one.
  cameras.controller->ChangeState(State::Throw, true);
  rt.Destroy(*map);
  Frames(1, 0.02);
  ASSERT_NE(rt.Instantiate(MapTemplates::kMaps[1].templateName), nullptr);
  Frames(1, 0.02);
  cameras.controller->ChangeState(State::Showmap, true);
  ASSERT_NE(MapCamera(), nullptr);
  // Looked up again, because the earlier pointer belonged to the destroyed map and must not be
  // used any more.
  EXPECT_EQ(driver.StateCamera("Showmap"), MapCamera());
  EXPECT_EQ(driver.LiveCamera(), MapCamera());
}

// This fixture places no balls at all. The driver must still change state, while the groups have
// nothing to be filled with and keep what they held.
TEST_F(CameraShowmapTest, BeforeAnyLittleBallARequestSwitchesTheStateAndLeavesTheGroupsAlone) {
  SceneObject& sentinel = rt.CreateObject("Sentinel");
  CameraPlayStateController& controller = *cameras.controller;
  for (TargetGroup* g : {controller.ballGroupThrow.Get(), controller.ballGroupSpectate.Get(),
                         controller.ballGroupThrowToss.Get(), controller.ballGroupSlowMotionHit.Get()}) {
    g->SetTargets({{&sentinel, 7.0f, 7.0f}});
  }
  controller.cameraWindow->SetDistanceRange(5.0f, 5.0f);
  for (State state : {State::Throw, State::ThrowToss, State::Spectate, State::SlowMotionHit}) {
    controller.ChangeState(state, true);
    EXPECT_EQ(controller.CameraState(), state);
  }
  for (TargetGroup* g : {controller.ballGroupThrow.Get(), controller.ballGroupSpectate.Get(),
                         controller.ballGroupThrowToss.Get(), controller.ballGroupSlowMotionHit.Get()}) {
    ExpectTargets(*g, {{&sentinel, 7, 7}});
  }
  // Throw is among the states requested, and with a ball it would have set one of the aiming
  // distances.
  EXPECT_FLOAT_EQ(controller.cameraWindow->MinDistance(), 5.0f);
}

}  // namespace
}  // namespace bocce
