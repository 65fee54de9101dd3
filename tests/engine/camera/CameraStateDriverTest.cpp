/*
 * Checks how the real camera is cut and blended between virtual cameras, by a driver that switches
 * named states and by a brain that picks the highest priority. Each fixture places its virtual
 * cameras at round coordinates and uses a linear 1 s blend by default, so the x of the real camera
 * tells directly how far a blend has come. Tests request a change, step the runtime and compare
 * position, rotation or field of view with the expected mix. The driver needs a first step to
 * enter its start state; a change requested before that step sets the start instead of blending.
 * Other cases cover time scale, requests in the middle of a frame or blend, destroyed cameras and
 * cameras on standby.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/CameraStateDriver.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::BlendCurve;
using engine::Camera;
using engine::CameraBlend;
using engine::CameraBrain;
using engine::CameraStateDriver;
using engine::SceneObject;
using engine::VirtualCamera;

// Calls a function in its Update, on a chosen frame: a request made in the middle of a frame.
class OnFrame : public engine::Component {
 public:
  std::uint64_t frame = 0;
  std::function<void()> call;
  void Update() override {
    // Frame numbers do not repeat, so the call is made at most once. An empty std::function tests
    // false and is skipped, since calling it would throw.
    if (World().Clock().FrameCount() == frame && call)
      call();
  }
};

// Two fixed virtual cameras 10 m apart with different fields of view; no targets, so each stays
// where it is put and the blend alone moves the real camera.
class CameraStateDriverTest : public testing_support::RuntimeFixture {
 protected:
  CameraStateDriverTest() {
    a.Owner().SetPosition({0, 0, 0});
    a.SetFieldOfView(60);
    b.Owner().SetPosition({10, 0, 0});
    b.Owner().SetRotation(engine::EulerToQuat({0, 90, 0}));
    b.SetFieldOfView(40);
    c.Owner().SetPosition({0, 10, 0});
    // The driver moves only the camera given here. The order of the states below matters too: the
    // first one added is where the driver starts.
    driver.SetCamera(&camera);
    driver.AddState("Throw", &a);
    driver.AddState("Spectate", &b);
    driver.AddState("ThrowToss", &c);
    // With a at x = 0 and b at x = 10, this makes x grow by 1 for each 0.1 s of a blend from Throw
    // to Spectate.
    driver.SetDefaultBlend({BlendCurve::Linear, 1.0f});
  }
  // Used by the member initialisers below. That works because it needs only the runtime of the
  // base class, which is built before them.
  VirtualCamera& NewCamera(const char* name) { return rt.CreateObject(name).AddComponent<VirtualCamera>(); }
  float X() const { return camera.Owner().Position().x; }
  int FramesUntilBlendEnds(double frameSeconds) {
    int frames = 0;
    // The limit turns a blend that never ends into a wrong frame count instead of a test that
    // hangs.
    while (driver.IsBlending() && frames < 10000) {
      rt.Step(frameSeconds);
      ++frames;
    }
    return frames;
  }

  VirtualCamera& a = NewCamera("CM Throw");
  VirtualCamera& b = NewCamera("CM Spectate");
  VirtualCamera& c = NewCamera("CM ThrowToss");
  Camera& camera = rt.CreateObject("Main Camera").AddComponent<Camera>();
  CameraStateDriver& driver = rt.CreateObject("Camera States").AddComponent<CameraStateDriver>();
};

TEST_F(CameraStateDriverTest, StartsInTheFirstStateWithACut) {
  EXPECT_EQ(driver.CurrentState(), "");
  // No state is current until the first step. That step enters Throw and takes over its pose at
  // once, having no earlier picture to blend from.
  rt.Step(0.1);
  EXPECT_EQ(driver.CurrentState(), "Throw");
  EXPECT_EQ(driver.LiveCamera(), &a);
  EXPECT_FALSE(driver.IsBlending());
  EXPECT_EQ(camera.Owner().Position(), glm::vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(camera.FieldOfView(), 60.0f);
}

TEST_F(CameraStateDriverTest, AStateAskedForBeforeTheFirstFrameIsTheStart) {
  // Accepted although no frame has run. The driver then starts at b directly and does not pass
  // through Throw, so x is exactly 10.
  EXPECT_TRUE(driver.ChangeState("Spectate"));
  rt.Step(0.1);
  EXPECT_EQ(driver.CurrentState(), "Spectate");
  EXPECT_FALSE(driver.IsBlending());
  EXPECT_EQ(camera.Owner().Position(), glm::vec3(10, 0, 0));
}

struct CurveCase {
  const char* name;
  BlendCurve curve;
  float atQuarter;  // x of the real camera a quarter of the way through a 1 s blend to x = 10
  float atHalf;
};

TEST_F(CameraStateDriverTest, BlendTakesItsTimeWithItsCurve) {
  const std::vector<CurveCase> cases = {
      {"linear", BlendCurve::Linear, 2.5f, 5.0f},
      // smoothstep(0.25) = 0.15625
      {"ease in-out", BlendCurve::EaseInOut, 1.5625f, 5.0f},
  };
  // Enters Throw first; otherwise the first change would set the start state and nothing would
  // blend.
  rt.Step(0.05);
  for (const CurveCase& k : cases) {
    SCOPED_TRACE(k.name);
    driver.SetDefaultBlend({k.curve, 1.0f});
    ASSERT_TRUE(driver.ChangeState("Spectate"));
    EXPECT_TRUE(driver.IsBlending());
    // Five steps of 0.05 s are a quarter of the 1 s blend. Both curves pass through the middle at
    // 0.5 s, so only this check tells them apart.
    for (int i = 0; i < 5; ++i)
      rt.Step(0.05);
    EXPECT_NEAR(X(), k.atQuarter, 1e-4f);
    for (int i = 0; i < 5; ++i)
      rt.Step(0.05);
    EXPECT_NEAR(X(), k.atHalf, 1e-4f);
    // Halfway from 60 to 40 degrees is 50, and halfway from yaw 0 to yaw 90 is 45. The rotation
    // check uses the absolute dot product because q and -q are the same rotation.
    EXPECT_NEAR(camera.FieldOfView(), 50.0f, 1e-3f) << "the field of view blends too";
    const glm::quat halfTurn = engine::EulerToQuat({0, 45, 0});
    EXPECT_NEAR(std::abs(glm::dot(camera.Owner().Rotation(), halfTurn)), 1.0f, 1e-5f);
    EXPECT_TRUE(driver.IsBlending());
    // Steps 11 to 19 end at 0.95 s, and the twentieth reaches 1 s. Checking on both sides pins the
    // end of the blend to that one step.
    for (int i = 0; i < 9; ++i)
      rt.Step(0.05);
    EXPECT_TRUE(driver.IsBlending()) << "0.95 s in";
    rt.Step(0.05);
    EXPECT_FALSE(driver.IsBlending()) << "1 s in";
    EXPECT_NEAR(X(), 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 40.0f);

    // Returns to x = 0 without a blend, so the next curve starts from the same place.
    driver.SetDefaultBlend(CameraBlend::Cut());
    driver.ChangeState("Throw");
    rt.Step(0.05);
  }
}

TEST_F(CameraStateDriverTest, ACutIsInstant) {
  rt.Step(0.1);
  // The 3 s have to be ignored, since the curve alone makes this a cut. IsBlending is false right
  // after the request, before a frame is stepped.
  driver.SetDefaultBlend({BlendCurve::Cut, 3.0f});
  ASSERT_TRUE(driver.ChangeState("Spectate"));
  EXPECT_FALSE(driver.IsBlending());
  rt.Step(0.1);
  EXPECT_EQ(camera.Owner().Position(), glm::vec3(10, 0, 0));
  // A blend of no length is a cut whatever its curve.
  driver.SetDefaultBlend({BlendCurve::Linear, 0.0f});
  driver.ChangeState("Throw");
  rt.Step(0.1);
  EXPECT_EQ(camera.Owner().Position(), glm::vec3(0, 0, 0));
}

TEST_F(CameraStateDriverTest, SlowMotionStretchesTheBlendByTheTimeScale) {
  driver.SetDefaultBlend({BlendCurve::Linear, 0.5f});
  rt.Step(0.02);
  driver.ChangeState("Spectate");
  // At normal speed 0.5 s / 0.02 s = 25 frames. At a quarter of the speed a frame advances the
  // blend by 0.005 s, which takes 100.
  const int normal = FramesUntilBlendEnds(0.02);

  driver.ChangeState("Throw");
  rt.Clock().SetTimeScale(0.25f);
  const int slow = FramesUntilBlendEnds(0.02);
  EXPECT_EQ(normal, 25);
  EXPECT_EQ(slow, 100);

  // Frozen time holds a blend where it is.
  driver.ChangeState("Spectate");
  rt.Clock().SetTimeScale(1.0f);
  // Ten frames are 0.2 s of a 0.5 s blend, so time is frozen at 40% with x = 4, where both further
  // movement and a jump to the end would show.
  for (int i = 0; i < 10; ++i)
    rt.Step(0.02);
  const float x = X();
  rt.Clock().SetTimeScale(0.0f);
  for (int i = 0; i < 50; ++i)
    rt.Step(0.02);
  EXPECT_FLOAT_EQ(X(), x);
  EXPECT_TRUE(driver.IsBlending());
}

TEST_F(CameraStateDriverTest, ARequestDuringAFrameStartsFromThatFrame) {
  rt.Step(0.1);
  auto& caller = rt.CreateObject("Caller").AddComponent<OnFrame>();
  // The next step runs this frame, so the change is requested from inside a component's Update and
  // not between steps.
  caller.frame = rt.Clock().FrameCount() + 1;
  caller.call = [&] { driver.ChangeState("Spectate"); };
  rt.Step(0.1);
  EXPECT_TRUE(driver.IsBlending());
  EXPECT_NEAR(X(), 0.0f, 1e-6f) << "weight 0 in the frame of the request";
  // The frame of the request counted for nothing, so this is the first 0.1 s of the 1 s blend: x =
  // 10 * 0.1 = 1.
  rt.Step(0.1);
  EXPECT_NEAR(X(), 1.0f, 1e-4f);
}

TEST_F(CameraStateDriverTest, AskingForTheCurrentStateDoesNothingUnlessForced) {
  rt.Step(0.1);
  driver.ChangeState("Spectate");
  for (int i = 0; i < 3; ++i)
    rt.Step(0.1);
  const double stateTime = driver.StateTime();
  EXPECT_NEAR(stateTime, 0.3, 1e-9);

  // Refused because the state is already current: the return value is false and the state's clock
  // runs on.
  EXPECT_FALSE(driver.ChangeState("Spectate"));
  EXPECT_NEAR(driver.StateTime(), stateTime, 1e-12);
  rt.Step(0.1);
  EXPECT_NEAR(X(), 4.0f, 1e-4f) << "the blend went on undisturbed";

  EXPECT_TRUE(driver.ChangeState("Spectate", true));
  EXPECT_EQ(driver.StateTime(), 0.0);
  EXPECT_TRUE(driver.IsBlending()) << "its camera is already live: nothing new to blend";
  // Forcing restarts the state's clock but not the blend, which reaches x = 5. A blend restarted
  // from x = 4 would only be at 4 + 0.1 * 6 = 4.6.
  rt.Step(0.1);
  EXPECT_NEAR(X(), 5.0f, 1e-4f);
}

TEST_F(CameraStateDriverTest, AnUnknownStateIsRefusedAndTheCurrentOneStays) {
  rt.Step(0.1);
  // The refusal shows in three places: the return value, the unchanged state and a log message
  // naming the state.
  EXPECT_FALSE(driver.ChangeState("SlowMotionHit"));
  EXPECT_EQ(driver.CurrentState(), "Throw");
  EXPECT_TRUE(log.Contains("Camera state 'SlowMotionHit' is not a state of"));
}

TEST_F(CameraStateDriverTest, PairBlendsOverrideTheDefaultAndTheWildcardMatchesAnyState) {
  driver.SetBlend("Throw", "Spectate", CameraBlend::Cut());
  // The wildcard stands for the state being left, so both Spectate and ThrowToss take 2 s to
  // Throw. Spectate to ThrowToss matches neither entry and falls back to the default of 1 s.
  driver.SetBlend(CameraStateDriver::kAnyState, "Throw", {BlendCurve::Linear, 2.0f});
  EXPECT_TRUE(driver.BlendBetween("Throw", "Spectate").IsCut());
  EXPECT_FLOAT_EQ(driver.BlendBetween("Spectate", "Throw").seconds, 2.0f);
  EXPECT_FLOAT_EQ(driver.BlendBetween("ThrowToss", "Throw").seconds, 2.0f);
  EXPECT_FLOAT_EQ(driver.BlendBetween("Spectate", "ThrowToss").seconds, 1.0f);

  rt.Step(0.1);
  driver.ChangeState("Spectate");
  rt.Step(0.1);
  EXPECT_EQ(camera.Owner().Position(), glm::vec3(10, 0, 0));
  driver.ChangeState("Throw");
  // One second of the 2 s wildcard blend: x goes from 10 to 5. The default blend would have
  // arrived at 0 already.
  for (int i = 0; i < 10; ++i)
    rt.Step(0.1);
  EXPECT_NEAR(X(), 5.0f, 1e-4f) << "halfway through 2 s";
}

TEST_F(CameraStateDriverTest, AChangeDuringABlendStartsFromWhereTheCameraIs) {
  rt.Step(0.1);
  driver.ChangeState("Spectate");
  for (int i = 0; i < 5; ++i)
    rt.Step(0.1);
  ASSERT_NEAR(X(), 5.0f, 1e-4f);
  driver.ChangeState("ThrowToss");  // c is at (0, 10, 0)
  // A tenth of the way from the mixed pose (5, 0, 0) to (0, 10, 0) is (4.5, 1, 0). Starting from
  // b's own pose would give x = 9 and a visible jump.
  rt.Step(0.1);
  const glm::vec3 p = camera.Owner().Position();
  EXPECT_NEAR(p.x, 4.5f, 1e-4f);
  EXPECT_NEAR(p.y, 1.0f, 1e-4f);
  for (int i = 0; i < 9; ++i)
    rt.Step(0.1);
  EXPECT_NEAR(glm::length(camera.Owner().Position() - glm::vec3(0, 10, 0)), 0.0f, 1e-4f);
  EXPECT_FALSE(driver.IsBlending());
}

TEST_F(CameraStateDriverTest, TheOutgoingCameraKeepsMovingDuringTheBlend) {
  rt.Step(0.1);
  driver.ChangeState("Spectate");
  // Moved after the blend has begun. At half weight the real camera shows half of -20, so the
  // outgoing pose is read anew and not frozen at the request.
  a.Owner().SetPosition({0, 0, -20});
  for (int i = 0; i < 5; ++i)
    rt.Step(0.1);
  EXPECT_NEAR(camera.Owner().Position().z, -10.0f, 1e-4f);

  rt.Destroy(a.Owner());
  // Now 0.6 s in: a's last pose has weight 0.4, giving z = 0.4 * -20 = -8, while x goes on to 6.
  rt.Step(0.1);
  EXPECT_NEAR(camera.Owner().Position().z, -8.0f, 1e-4f)
      << "a destroyed camera keeps its last pose in the mix";
  EXPECT_NEAR(X(), 6.0f, 1e-4f);
}

// A camera that a state names but nothing shows stands by: it does not follow its target, and
// when its state is entered it starts at its goal instead of swinging in from where it stood. With
// standby updates on, it follows all the time, as every camera once did.
TEST_F(CameraStateDriverTest, ACameraNobodyShowsStandsByAndComesBackFramedOnItsTarget) {
  for (const bool standbyUpdates : {false, true}) {
    SCOPED_TRACE(standbyUpdates ? "standby updates on" : "standby updates off");
    SceneObject& ball = rt.CreateObject("Ball");
    // The damping makes b trail its goal in normal following, so standing exactly on the goal
    // later means that it was placed there.
    b.SetFollow(&ball);
    b.SetFollowOffset({0, 0, 5});
    b.SetPositionDamping(2.0f);
    engine::CameraRig::Install(rt).SetStandbyUpdates(standbyUpdates);
    // Forced, so the call is accepted whatever state the driver is in. It makes a the live camera
    // before b's standby is examined.
    driver.ChangeState("Throw", true);
    rt.Step(0.1);
    const glm::vec3 standing = b.Owner().Position();
    EXPECT_EQ(engine::CameraRig::Of(rt)->IsOnStandby(b), !standbyUpdates);
    EXPECT_FALSE(engine::CameraRig::Of(rt)->IsOnStandby(a)) << "the live camera";

    // Moves the target far away while b is not the live camera, so that any following would change
    // its position.
    ball.SetPosition({3, 0, -40});
    for (int i = 0; i < 3; ++i)
      rt.Step(0.1);
    if (standbyUpdates) {
      EXPECT_NE(b.Owner().Position(), standing) << "follows while nothing shows it";
    } else {
      EXPECT_EQ(b.Owner().Position(), standing) << "costs nothing while nothing shows it";
    }

    // A cut puts b's own pose on the real camera in the next frame, with nothing of a mixed in.
    driver.SetBlend("*", "Spectate", CameraBlend::Cut());
    driver.ChangeState("Spectate");
    rt.Step(0.1);
    // The goal is the ball plus the offset, (3, 0, -40) + (0, 0, 5) = (3, 0, -35). With standby
    // updates on, b has been following with damping and need not be there yet, so no exact
    // position is expected.
    if (!standbyUpdates) {
      EXPECT_EQ(b.Owner().Position(), glm::vec3(3, 0, -35)) << "back on screen at its goal";
      EXPECT_EQ(camera.Owner().Position(), glm::vec3(3, 0, -35));
    }
    EXPECT_FALSE(engine::CameraRig::Of(rt)->IsOnStandby(b));
    // The fixture is shared by both passes, so the ball, b's target and the cut are undone before
    // the next one.
    rt.Destroy(ball);
    b.SetFollow(engine::CameraTarget());
    driver.SetBlend("*", "Spectate", {BlendCurve::Linear, 1.0f});
  }
}

// The first state's camera is entered before the cameras move, so its first picture is fresh.
TEST_F(CameraStateDriverTest, TheFirstStatesCameraIsFramedInTheFirstFrame) {
  SceneObject& ball = rt.CreateObject("Ball");
  ball.SetPosition({1, 2, 3});
  a.SetFollow(&ball);
  a.SetFollowOffset({0, 0, 5});
  a.SetPositionDamping(2.0f);
  // The goal is (1, 2, 3) + (0, 0, 5) = (1, 2, 8). Without being placed there on entry, a would
  // still be on its damped way from the origin.
  rt.Step(0.1);
  EXPECT_EQ(camera.Owner().Position(), glm::vec3(1, 2, 8));
}

TEST_F(CameraStateDriverTest, StatesNameTheirCamerasForTheRig) {
  EXPECT_TRUE(driver.HasState("Throw"));
  EXPECT_EQ(driver.StateCamera("Spectate"), &b);
  EXPECT_EQ(driver.StateNames(), (std::vector<std::string>{"Throw", "Spectate", "ThrowToss"}));
  // Adding an existing name replaces that state's camera. No state names a any longer, so the
  // driver stops counting it as its own.
  driver.AddState("Throw", &c);
  EXPECT_EQ(driver.StateCamera("Throw"), &c);
  EXPECT_FALSE(driver.UsesCamera(a));
}

// The brain: no states, the highest priority wins.
class CameraBrainTest : public testing_support::RuntimeFixture {
 protected:
  // The brain gets no camera assigned: it sits on the same object as the Camera it moves. That
  // object is declared first because both components are added to it.
  CameraBrainTest() {
    low.Owner().SetPosition({0, 0, 0});
    low.SetPriority(10);
    high.Owner().SetPosition({10, 0, 0});
    high.SetPriority(20);
    brain.SetDefaultBlend({BlendCurve::Linear, 1.0f});
  }
  VirtualCamera& low = rt.CreateObject("Low").AddComponent<VirtualCamera>();
  VirtualCamera& high = rt.CreateObject("High").AddComponent<VirtualCamera>();
  SceneObject& eye = rt.CreateObject("Window Camera");
  Camera& camera = eye.AddComponent<Camera>();
  CameraBrain& brain = eye.AddComponent<CameraBrain>();
};

TEST_F(CameraBrainTest, ShowsTheHighestPriorityAndBlendsWhenItChanges) {
  rt.Step(0.1);
  EXPECT_EQ(brain.LiveCamera(), &high);
  EXPECT_EQ(eye.Position(), glm::vec3(10, 0, 0)) << "the first camera is a cut";

  // The next step notices the new priority and starts the blend at weight 0. Five more steps make
  // 0.5 s, so x is 5 and not 4.
  low.SetPriority(30);
  rt.Step(0.1);
  EXPECT_EQ(brain.LiveCamera(), &low);
  EXPECT_TRUE(brain.IsBlending());
  for (int i = 0; i < 5; ++i)
    rt.Step(0.1);
  EXPECT_NEAR(eye.Position().x, 5.0f, 1e-4f);

  // Disabling the live camera hands over to the next in priority.
  low.SetEnabled(false);
  rt.Step(0.1);
  EXPECT_EQ(brain.LiveCamera(), &high);
}

TEST_F(CameraBrainTest, OnEqualPriorityTheLatestEnabledWinsAndDriverCamerasAreLeftOut) {
  low.SetPriority(20);
  rt.Step(0.1);
  // Priorities are equal now, and high was created later, so it stays live.
  EXPECT_EQ(brain.LiveCamera(), &high);
  // Switching low off and on makes it the latest enabled, which decides between equal priorities.
  low.SetEnabled(false);
  low.SetEnabled(true);
  rt.Step(0.1);
  EXPECT_EQ(brain.LiveCamera(), &low);

  auto& driver = rt.CreateObject("States").AddComponent<CameraStateDriver>();
  // Once a driver's state names low, the brain no longer considers it, so high wins although low
  // was enabled last.
  driver.AddState("Look", &low);
  rt.Step(0.1);
  EXPECT_EQ(brain.LiveCamera(), &high);
}

}  // namespace
