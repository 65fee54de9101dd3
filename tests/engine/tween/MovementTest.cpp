#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/tween/Movement.h"
#include "engine/ui/RectTransform.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

using engine::Rect;
using engine::Routine;
using engine::SceneObject;
using Segment = engine::Movement::Segment;
using SegmentList = std::vector<engine::Movement::Segment>;
using CancelPtr = std::shared_ptr<engine::Movement::CancelEvent>;
using Callback = std::function<void()>;

// Frames of 0.25 s and tweens of whole quarters: every fraction below is exact in binary, so
// the frame on which something happens is unambiguous and values compare exactly.
constexpr double kFrame = 0.25;

glm::quat Yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
float YawOf(const glm::quat& q) {
  return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

class MovementTest : public testing_support::RuntimeFixture {
 protected:
  Callback Counter() {
    return [this] { ++finished; };
  }

  SceneObject& target = rt.CreateObject("target");
  CancelPtr cancel = std::make_shared<engine::Movement::CancelEvent>();
  int finished = 0;
};

TEST_F(MovementTest, TimedMoveShowsTheStartFirstThenMovesLinearlyAndLandsExactlyOnce) {
  const glm::vec3 start(1, 2, 3);
  const glm::vec3 destination(9, -2, 3);
  target.SetPosition(start);
  const auto handle = Start(engine::Movement::Move(target, destination, 1.0f, 0.0f, nullptr, Counter()));
  // The zero delay ends on frame 1, which shows the start; each later frame adds a quarter.
  for (const float fraction : {0.0f, 0.25f, 0.5f, 0.75f}) {
    rt.Step(kFrame);
    EXPECT_EQ(target.Position(), start + (destination - start) * fraction) << "fraction " << fraction;
    EXPECT_EQ(finished, 0);
  }
  rt.Step(kFrame);
  EXPECT_EQ(target.Position(), destination);
  EXPECT_EQ(finished, 1);
  Frames(4, kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Running(handle));
}

TEST_F(MovementTest, TweenEndsOnTheFrameOnWhichItsTimeIsUp) {
  // Float sums of frame / duration fall short of 1 for many common rates (sixty 1/60 s frames
  // add up to 0.9999997); the tween must still end on the frame its time is up, not one later.
  struct Case {
    double frame;
    float seconds;
    int movingFrames;  // frames after the one that ends the wait, up to the callback
  };
  const Case cases[] = {
      {0.25, 1.0f, 4},      {0.25, 0.9f, 4},       {0.25, 1.1f, 5},  {1.0 / 64, 1.0f, 64},
      {1.0 / 60, 1.0f, 60}, {1.0 / 60, 2.0f, 120}, {0.02, 1.0f, 50}, {1.0 / 144, 1.0f, 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " s, tween " << c.seconds << " s");
    target.SetLocalScale(glm::vec3(1));
    finished = 0;
    Start(engine::Movement::Scale(target, glm::vec3(2), c.seconds, 0.0f, nullptr, Counter()));
    Frames(c.movingFrames, c.frame);
    EXPECT_EQ(finished, 0);
    EXPECT_NE(target.LocalScale(), glm::vec3(2));
    rt.Step(c.frame);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(target.LocalScale(), glm::vec3(2));
  }
}

TEST_F(MovementTest, GameTimeScaleStretchesTweensAndZeroFreezesThem) {
  // At 0.5 a 1 s tween takes 8 real frames of 0.25 s (2 s) after the wait.
  rt.Clock().SetTimeScale(0.5f);
  Start(engine::Movement::Move(target, glm::vec3(8, 0, 0), 1.0f, 0.0f, nullptr, Counter()));
  Frames(5, kFrame);
  EXPECT_EQ(target.Position(), glm::vec3(4, 0, 0));
  Frames(3, kFrame);
  EXPECT_EQ(finished, 0);
  rt.Step(kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(target.Position(), glm::vec3(8, 0, 0));

  // At 0 it holds wherever it is, and goes on when time runs again.
  target.SetPosition(glm::vec3(0));
  finished = 0;
  Start(engine::Movement::Move(target, glm::vec3(8, 0, 0), 1.0f, 0.0f, nullptr, Counter()));
  rt.Clock().SetTimeScale(1.0f);
  Frames(3, kFrame);
  rt.Clock().SetTimeScale(0.0f);
  Frames(40, kFrame);
  EXPECT_EQ(target.Position(), glm::vec3(4, 0, 0));
  EXPECT_EQ(finished, 0);
  rt.Clock().SetTimeScale(1.0f);
  Frames(2, kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(target.Position(), glm::vec3(8, 0, 0));
}

TEST_F(MovementTest, ZeroDurationSnapsToTheEndOnTheNextFrameEvenWhileTimeIsFrozen) {
  // 0 s makes the fraction infinite, or NaN when the frame time is 0 too; both count as arrived.
  for (const float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(testing::Message() << "time scale " << scale);
    rt.Clock().SetTimeScale(scale);
    target.SetPosition(glm::vec3(0));
    finished = 0;
    Start(engine::Movement::Move(target, glm::vec3(5, 0, 0), 0.0f, 0.0f, nullptr, Counter()));
    rt.Step(kFrame);
    EXPECT_EQ(target.Position(), glm::vec3(0));
    rt.Step(kFrame);
    EXPECT_EQ(target.Position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(MovementTest, TimedMoveWaitsItsDelayAndStartsFromTheValueFoundThen) {
  target.SetPosition(glm::vec3(0));
  Start(engine::Movement::Move(target, glm::vec3(8, 0, 0), 1.0f, 0.5f, nullptr, Counter()));
  rt.Step(kFrame);
  // Still waiting: someone else moves the object meanwhile.
  target.SetPosition(glm::vec3(4, 0, 0));
  rt.Step(kFrame);
  EXPECT_EQ(target.Position(), glm::vec3(4, 0, 0));
  rt.Step(kFrame);
  EXPECT_EQ(target.Position(), glm::vec3(5, 0, 0));
  Frames(3, kFrame);
  EXPECT_EQ(target.Position(), glm::vec3(8, 0, 0));
  EXPECT_EQ(finished, 1);
}

TEST_F(MovementTest, CancelLeavesTimedMovesAndScalesWhereTheyAreAndSuppressesTheCallbackUnlessAtTheEnd) {
  // A 1 s tween from 0 to 8 along x (position) or from 0 to 8 (scale), frames of 0.25 s: after
  // frame n (n >= 1) the value is 2 * (n - 1).
  struct Form {
    const char* name;
    std::function<Routine(SceneObject&, CancelPtr, Callback)> start;
    std::function<float(const SceneObject&)> read;
  };
  const Form forms[] = {
      {"Move",
       [](SceneObject& o, CancelPtr c, Callback f) {
         o.SetPosition(glm::vec3(0));
         return engine::Movement::Move(o, glm::vec3(8, 0, 0), 1.0f, 0.0f, std::move(c), std::move(f));
       },
       [](const SceneObject& o) { return o.Position().x; }},
      {"Scale",
       [](SceneObject& o, CancelPtr c, Callback f) {
         o.SetLocalScale(glm::vec3(0));
         return engine::Movement::Scale(o, glm::vec3(8), 1.0f, 0.0f, std::move(c), std::move(f));
       },
       [](const SceneObject& o) { return o.LocalScale().x; }},
  };
  struct Case {
    int cancelAfterFrame;
    float value;
    int callbacks;
  };
  const Case cases[] = {
      {0, 0.0f, 0},  // before the wait ends: nothing is written
      {3, 4.0f, 0},  // mid-way: the next step ends without writing
      {4, 6.0f, 1},  // on the frame the fraction reaches 1: no exact end, but the callback
  };
  for (const Form& form : forms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << form.name << ", cancel after frame " << c.cancelAfterFrame);
      SceneObject& o = rt.CreateObject("o");
      auto flag = std::make_shared<engine::Movement::CancelEvent>();
      int callbacks = 0;
      const auto handle = Start(form.start(o, flag, [&callbacks] { ++callbacks; }));
      Frames(c.cancelAfterFrame, kFrame);
      flag->SetCancel(true);
      Frames(8, kFrame);
      EXPECT_EQ(form.read(o), c.value);
      EXPECT_EQ(callbacks, c.callbacks);
      EXPECT_FALSE(Running(handle));
    }
  }
}

TEST_F(MovementTest, CancelledTimedRotateStopsAtOnceOnlyWithALoopingClip) {
  // 0 to 80 degrees in 1 s; cancelled after frame 2, where a quarter of the way is shown.
  struct Case {
    const char* name;
    std::optional<engine::Movement::ClipInfo> clip;
    float finalFraction;
    int callbacks;
  };
  const Case cases[] = {
      {"no clip", std::nullopt, 0.75f, 1},
      {"clip that does not loop", engine::Movement::ClipInfo("whirr"), 0.75f, 1},
      {"looping clip", engine::Movement::ClipInfo("whirr", true), 0.25f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = rt.CreateObject("o");
    auto flag = std::make_shared<engine::Movement::CancelEvent>();
    int callbacks = 0;
    Start(engine::Movement::Rotate(o, Yaw(80), 1.0f, 0.0f, c.clip, flag, [&callbacks] { ++callbacks; }));
    Frames(2, kFrame);
    flag->SetCancel(true);
    Frames(8, kFrame);
    const glm::quat expected = engine::NlerpClamped(Yaw(0), Yaw(80), c.finalFraction);
    EXPECT_NEAR(YawOf(o.LocalRotation()), YawOf(expected), 1e-3f);
    EXPECT_GT(std::abs(YawOf(o.LocalRotation()) - 80.0f), 1.0f);
    EXPECT_EQ(callbacks, c.callbacks);
  }
}

TEST_F(MovementTest, SegmentedScaleGoesHalfWayThenTheRestAndCallsBackOnceAtTheEnd) {
  target.SetLocalScale(glm::vec3(1));
  const auto handle = Start(engine::Movement::Scale(target, glm::vec3(1), glm::vec3(3),
                                                    SegmentList{Segment(0.5f, 1.0f), Segment(1.0f, 1.0f)},
                                                    nullptr, Counter()));
  // Each 1 s segment starts from the scale found then and ends on its point of the 1-to-3 path.
  const float expected[] = {1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f};
  for (const float scale : expected) {
    rt.Step(kFrame);
    EXPECT_EQ(target.LocalScale(), glm::vec3(scale));
  }
  EXPECT_EQ(finished, 0);
  rt.Step(kFrame);
  EXPECT_EQ(target.LocalScale(), glm::vec3(3));
  EXPECT_EQ(finished, 1);
  Frames(4, kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(Running(handle));
}

TEST_F(MovementTest, SegmentsEndOnPointsOfTheWholePathAndMayGoBack) {
  // 0 to 8 along x: all the way in one frame, back to a quarter in two, on to three quarters.
  Start(engine::Movement::Move(target, glm::vec3(0), glm::vec3(8, 0, 0),
                               SegmentList{Segment(1.0f, 0.25f), Segment(0.25f, 0.5f), Segment(0.75f, 0.25f)},
                               nullptr, Counter()));
  for (const float x : {8.0f, 5.0f, 2.0f, 6.0f}) {
    EXPECT_EQ(finished, 0);
    rt.Step(kFrame);
    EXPECT_EQ(target.Position(), glm::vec3(x, 0, 0));
  }
  EXPECT_EQ(finished, 1);
}

TEST_F(MovementTest, PauseSegmentsHoldTheValueExceptInRotationsWithoutALoopingClip) {
  // Half the way in 0.5 s, a 0.5 s pause, the rest in 0.5 s. Values are read as the fraction
  // of the path: x / 8 of a move to (8, 0, 0), (scale - 1) / 2 of a scale from 1 to 3, yaw / 80
  // of a turn to 80 degrees (at the middle of a segment nlerp gives exactly the middle angle).
  const SegmentList plainPause{Segment(0.5f, 0.5f), Segment(0.5f), Segment(1.0f, 0.5f)};
  const SegmentList loopingPause{Segment(0.5f, 0.5f), Segment(0.5f, engine::Movement::ClipInfo("hum", true)),
                                 Segment(1.0f, 0.5f)};
  const std::vector<float> holds{0.25f, 0.5f, 0.5f, 0.5f, 0.75f, 1.0f};
  const std::vector<float> skips{0.25f, 0.5f, 0.75f, 1.0f};
  struct Case {
    const char* name;
    std::function<Routine(SceneObject&, Callback)> start;
    std::function<float(const SceneObject&)> fraction;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"Move from the current position",
       [&](SceneObject& o, Callback f) {
         return engine::Movement::Move(o, glm::vec3(8, 0, 0), plainPause, nullptr, std::move(f));
       },
       [](const SceneObject& o) { return o.Position().x / 8.0f; }, holds},
      {"Scale from a given scale",
       [&](SceneObject& o, Callback f) {
         o.SetLocalScale(glm::vec3(1));
         return engine::Movement::Scale(o, glm::vec3(1), glm::vec3(3), plainPause, nullptr, std::move(f));
       },
       [](const SceneObject& o) { return (o.LocalScale().x - 1.0f) / 2.0f; }, holds},
      {"Rotate, looping pause",
       [&](SceneObject& o, Callback f) {
         return engine::Movement::Rotate(o, Yaw(80), loopingPause, nullptr, std::move(f));
       },
       [](const SceneObject& o) { return YawOf(o.LocalRotation()) / 80.0f; }, holds},
      {"RotateBy, plain pause",
       [&](SceneObject& o, Callback f) {
         return engine::Movement::RotateBy(o, glm::vec3(0, 80, 0), plainPause, nullptr, std::move(f));
       },
       [](const SceneObject& o) { return YawOf(o.LocalRotation()) / 80.0f; }, skips},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = rt.CreateObject("o");
    int callbacks = 0;
    Start(c.start(o, [&callbacks] { ++callbacks; }));
    for (std::size_t frame = 0; frame < c.expected.size(); ++frame) {
      EXPECT_EQ(callbacks, 0);
      rt.Step(kFrame);
      EXPECT_NEAR(c.fraction(o), c.expected[frame], 1e-5f) << "frame " << frame + 1;
    }
    EXPECT_EQ(callbacks, 1);
  }
}

TEST_F(MovementTest, CancelledSegmentedScaleCallsBackOnlyWhenItsLastSegmentHasJustFinished) {
  // Scale from 1 to 3 in frames of 0.25 s; after frame n of the moving segments the scale is
  // 1 + 0.25 * n.
  const SegmentList twoHalves{Segment(0.5f, 1.0f), Segment(1.0f, 1.0f)};
  const SegmentList withPause{Segment(0.5f, 1.0f), Segment(0.5f), Segment(1.0f, 1.0f)};
  struct Case {
    const char* name;
    const SegmentList& segments;
    int cancelAfterFrame;
    float scale;
    int callbacks;
  };
  const Case cases[] = {
      {"last segment reaches its end", twoHalves, 7, 2.75f, 1},
      {"first segment reaches its end", twoHalves, 3, 1.75f, 0},
      {"mid-way in the first segment", twoHalves, 1, 1.25f, 0},
      {"during a pause", withPause, 5, 2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = rt.CreateObject("o");
    auto flag = std::make_shared<engine::Movement::CancelEvent>();
    int callbacks = 0;
    Start(engine::Movement::Scale(o, glm::vec3(3), c.segments, flag, [&callbacks] { ++callbacks; }));
    Frames(c.cancelAfterFrame, kFrame);
    flag->SetCancel(true);
    Frames(12, kFrame);
    EXPECT_EQ(o.LocalScale(), glm::vec3(c.scale));
    EXPECT_EQ(callbacks, c.callbacks);
  }
}

TEST_F(MovementTest, CancelledSegmentedRotateRunsOnUnlessAClipLoopsOrAPauseComes) {
  // Turns to 80 degrees; cancelled after frame 1.
  const engine::Movement::ClipInfo loop("hum", true);
  struct Case {
    const char* name;
    SegmentList segments;
    float finalYaw;
    int callbacks;
  };
  const Case cases[] = {
      // 20 at frame 1; the first end (40) is skipped; the second segment turns from 20 to 80,
      // and its exact end is skipped too: 50 is where it stops.
      {"plain segments", {Segment(0.5f, 0.5f), Segment(1.0f, 0.5f)}, 50.0f, 1},
      {"a pause without a looping clip", {Segment(0.5f, 0.5f), Segment(0.0f), Segment(1.0f, 0.5f)}, 20.0f, 0},
      // 1 s to 40 degrees: a quarter of that segment at frame 1, and it stops at the next step.
      {"a looping segment",
       {Segment(0.5f, 1.0f, loop), Segment(1.0f, 0.5f)},
       YawOf(engine::NlerpClamped(Yaw(0), Yaw(40), 0.25f)),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = rt.CreateObject("o");
    auto flag = std::make_shared<engine::Movement::CancelEvent>();
    int callbacks = 0;
    Start(engine::Movement::Rotate(o, Yaw(0), Yaw(80), c.segments, flag, [&callbacks] { ++callbacks; }));
    rt.Step(kFrame);
    flag->SetCancel(true);
    Frames(8, kFrame);
    EXPECT_NEAR(YawOf(o.LocalRotation()), c.finalYaw, 1e-3f);
    EXPECT_EQ(callbacks, c.callbacks);
  }
}

TEST_F(MovementTest, AnEmptySegmentListCallsBackAtOnce) {
  SceneObject& cameraObject = rt.CreateObject("camera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  const SegmentList none;
  struct Case {
    const char* name;
    std::function<Routine(Callback)> start;
    int framesUntilCallback;
  };
  const Case cases[] = {
      {"segmented Move",
       [&](Callback f) {
         return engine::Movement::Move(target, glm::vec3(0), glm::vec3(1), none, nullptr, f);
       },
       0},
      {"Move wrapper",
       [&](Callback f) { return engine::Movement::Move(target, glm::vec3(1), none, nullptr, f, false); }, 0},
      {"Scale wrapper",
       [&](Callback f) { return engine::Movement::Scale(target, glm::vec3(2), none, nullptr, f); }, 0},
      {"RotateBy",
       [&](Callback f) { return engine::Movement::RotateBy(target, glm::vec3(0, 90, 0), none, nullptr, f); },
       0},
      {"camera Move wrapper",
       [&](Callback f) {
         return engine::Movement::Move(camera, Rect{0, 0, 1, 1}, none, nullptr, f);
       },
       0},
      // The ScaleBy forms wait their delay first, at least a frame.
      {"ScaleBy", [&](Callback f) { return engine::Movement::ScaleBy(target, 2.0f, none, 0.0f, nullptr, f); },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int callbacks = 0;
    const auto handle = Start(c.start([&callbacks] { ++callbacks; }));
    Frames(c.framesUntilCallback, kFrame);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(Running(handle));
  }
  EXPECT_EQ(target.LocalScale(), glm::vec3(1));
}

TEST_F(MovementTest, WrappersFixTheEndWhenStartedAndStartFromTheValueFoundAfterTheDelay) {
  // Each wrapper is started with a 0.5 s delay; after frame 1 the value is changed by someone
  // else. Frame 2 ends the delay and shows the changed value, frame 3 is a quarter of the way
  // from it to the end fixed at the start, and frame 6 ends there. Rotations read as yaw.
  const glm::quat fromHundred = Yaw(100);
  const float rotationQuarter = YawOf(engine::NlerpClamped(fromHundred, Yaw(40), 0.25f));
  struct Case {
    const char* name;
    std::function<Routine(SceneObject&, Callback)> start;
    std::function<void(SceneObject&)> change;
    std::function<glm::vec3(const SceneObject&)> read;
    glm::vec3 changed;
    glm::vec3 quarter;
    glm::vec3 end;
  };
  const auto scaleOf = [](const SceneObject& o) { return o.LocalScale(); };
  const Case cases[] = {
      {"ScaleBy a number",
       [](SceneObject& o, Callback f) {
         return engine::Movement::ScaleBy(o, 2.0f, 1.0f, 0.5f, nullptr, std::move(f));
       },
       [](SceneObject& o) { o.SetLocalScale(glm::vec3(4)); }, scaleOf, glm::vec3(4), glm::vec3(3.5f),
       glm::vec3(2)},
      {"ScaleBy a vector",
       [](SceneObject& o, Callback f) {
         return engine::Movement::ScaleBy(o, glm::vec3(2, 3, 1), 1.0f, 0.5f, nullptr, std::move(f));
       },
       [](SceneObject& o) { o.SetLocalScale(glm::vec3(4)); }, scaleOf, glm::vec3(4),
       glm::vec3(3.5f, 3.75f, 3.25f), glm::vec3(2, 3, 1)},
      {"ScaleBy with segments, half-way",
       [](SceneObject& o, Callback f) {
         return engine::Movement::ScaleBy(o, 2.0f, SegmentList{Segment(0.5f, 1.0f)}, 0.5f, nullptr,
                                          std::move(f));
       },
       // The path runs from 4 (found after the delay) to 2 (fixed at the start); half-way is 3.
       [](SceneObject& o) { o.SetLocalScale(glm::vec3(4)); }, scaleOf, glm::vec3(4), glm::vec3(3.75f),
       glm::vec3(3)},
      {"RotateBy",
       [](SceneObject& o, Callback f) {
         o.SetLocalRotation(Yaw(10));
         return engine::Movement::RotateBy(o, glm::vec3(0, 30, 0), 1.0f, 0.5f, std::nullopt, nullptr,
                                           std::move(f));
       },
       [](SceneObject& o) { o.SetLocalRotation(Yaw(100)); },
       [](const SceneObject& o) { return glm::vec3(YawOf(o.LocalRotation()), 0, 0); }, glm::vec3(100, 0, 0),
       glm::vec3(rotationQuarter, 0, 0), glm::vec3(40, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = rt.CreateObject("o");
    int callbacks = 0;
    Start(c.start(o, [&callbacks] { ++callbacks; }));
    rt.Step(kFrame);
    c.change(o);
    rt.Step(kFrame);
    const auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-3f; };
    EXPECT_PRED2(near, c.read(o), c.changed);
    rt.Step(kFrame);
    EXPECT_PRED2(near, c.read(o), c.quarter);
    Frames(2, kFrame);
    EXPECT_EQ(callbacks, 0);
    rt.Step(kFrame);
    EXPECT_PRED2(near, c.read(o), c.end);
    EXPECT_EQ(callbacks, 1);
  }
}

TEST_F(MovementTest, CameraViewportSegmentsMayOvershootAndComeBack) {
  engine::Camera& camera = rt.CreateObject("camera").AddComponent<engine::Camera>();
  const Rect full{0, 0, 1, 1};
  const Rect right{0.5f, 0, 0.5f, 1};
  camera.SetViewportRect(full);
  Start(engine::Movement::Move(camera, right, SegmentList{Segment(1.2f, 0.5f), Segment(1.0f, 0.5f)}, nullptr,
                               Counter()));
  // 120 % of the way is x 0.6, width 0.4; then back to the destination.
  const Rect expected[] = {{0.3f, 0, 0.7f, 1}, {0.6f, 0, 0.4f, 1}, {0.55f, 0, 0.45f, 1}};
  for (const Rect& r : expected) {
    rt.Step(kFrame);
    const Rect& v = camera.ViewportRect();
    EXPECT_NEAR(v.x, r.x, 1e-6f);
    EXPECT_NEAR(v.width, r.width, 1e-6f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.height, 1.0f);
  }
  rt.Step(kFrame);
  EXPECT_EQ(camera.ViewportRect(), right);
  EXPECT_EQ(finished, 1);
}

TEST_F(MovementTest, LerpRectDoesNotClamp) {
  const Rect a{0, 0.25f, 1, 2};
  const Rect b{1, 0.75f, 0, 4};
  EXPECT_EQ(engine::Movement::LerpRect(a, b, 0.5f), (Rect{0.5f, 0.5f, 0.5f, 3}));
  EXPECT_EQ(engine::Movement::LerpRect(a, b, 1.5f), (Rect{1.5f, 1.0f, -0.5f, 5}));
  EXPECT_EQ(engine::Movement::LerpRect(a, b, -0.5f), (Rect{-0.5f, 0.0f, 1.5f, 1}));
}

TEST_F(MovementTest, UseRectTransformMovesTheAnchoredPositionAndLeavesTheWorldPosition) {
  SceneObject& element = rt.CreateObject("panel");
  auto& rect = element.AddComponent<engine::RectTransform>();
  rect.SetAnchoredPosition3D(glm::vec3(10, 20, 0));
  Start(engine::Movement::Move(element, glm::vec3(10, 20, 0) + glm::vec3(400, 0, 0), 1.0f, 0.0f, nullptr,
                               Counter(), true));
  Frames(3, kFrame);
  EXPECT_EQ(rect.AnchoredPosition3D(), glm::vec3(210, 20, 0));
  Frames(2, kFrame);
  EXPECT_EQ(rect.AnchoredPosition3D(), glm::vec3(410, 20, 0));
  EXPECT_EQ(element.Position(), glm::vec3(0));
  EXPECT_EQ(finished, 1);

  // The wrapper takes its start from the anchored position too: half-way back is 210.
  Start(engine::Movement::Move(element, glm::vec3(10, 20, 0), SegmentList{Segment(0.5f, 0.25f)}, nullptr,
                               Counter(), true));
  rt.Step(kFrame);
  EXPECT_EQ(rect.AnchoredPosition3D(), glm::vec3(210, 20, 0));
  EXPECT_EQ(element.Position(), glm::vec3(0));
  EXPECT_EQ(finished, 2);
}

TEST_F(MovementTest, FailuresEndTheRoutineWithALoggedErrorAtTheStepThatMeetsThem) {
  struct Case {
    const char* name;
    // Built on an object of its own that has a camera (and no RectTransform).
    std::function<Routine(SceneObject&, engine::Camera&, Callback)> start;
    int destroyAfterFrame;  // -1: the object stays; 0: destroyed before the routine starts
    int errorFrame;         // 0: during the start
    const char* mentions;
  };
  const SegmentList two{Segment(0.5f, 0.5f), Segment(1.0f, 0.5f)};
  const Case cases[] = {
      {"timed Move of an object destroyed mid-way",
       [](SceneObject& o, engine::Camera&, Callback f) {
         return engine::Movement::Move(o, glm::vec3(8, 0, 0), 1.0f, 0.0f, nullptr, std::move(f));
       },
       2, 3, "destroyed"},
      {"camera Move of a destroyed camera",
       [&](SceneObject&, engine::Camera& c, Callback f) {
         return engine::Movement::Move(c, Rect{0, 0, 0.5f, 1}, two, nullptr, std::move(f));
       },
       1, 2, "destroyed"},
      {"RotateBy started on a destroyed object",
       [](SceneObject& o, engine::Camera&, Callback f) {
         return engine::Movement::RotateBy(o, glm::vec3(0, 90, 0), 1.0f, 0.0f, std::nullopt, nullptr,
                                           std::move(f));
       },
       0, 0, "destroyed"},
      {"segmented Move without segments",
       [](SceneObject& o, engine::Camera&, Callback f) {
         return engine::Movement::Move(o, glm::vec3(0), glm::vec3(1), std::nullopt, nullptr, std::move(f));
       },
       -1, 0, "segment"},
      {"ScaleBy without segments, after its delay",
       [](SceneObject& o, engine::Camera&, Callback f) {
         return engine::Movement::ScaleBy(o, 2.0f, std::nullopt, 0.5f, nullptr, std::move(f));
       },
       -1, 2, "segment"},
      {"timed anchored Move of an object that is no UI element, after the wait",
       [](SceneObject& o, engine::Camera&, Callback f) {
         return engine::Movement::Move(o, glm::vec3(1), 1.0f, 0.0f, nullptr, std::move(f), true);
       },
       -1, 1, "RectTransform"},
      {"anchored Move wrapper of an object that is no UI element",
       [&](SceneObject& o, engine::Camera&, Callback f) {
         return engine::Movement::Move(o, glm::vec3(1), two, nullptr, std::move(f), true);
       },
       -1, 0, "RectTransform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    SceneObject& o = rt.CreateObject("victim");
    engine::Camera& camera = o.AddComponent<engine::Camera>();
    int callbacks = 0;
    Routine routine = c.start(o, camera, [&callbacks] { ++callbacks; });
    if (c.destroyAfterFrame == 0)
      rt.Destroy(o);
    const auto handle = Start(std::move(routine));
    for (int frame = 1; frame <= 8; ++frame) {
      if (frame - 1 < c.errorFrame) {
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "before frame " << frame;
      }
      rt.Step(kFrame);
      if (frame == c.destroyAfterFrame)
        rt.Destroy(o);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(c.mentions));
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(Running(handle));
  }
}

TEST_F(MovementTest, AtOnceFormsSetTheValueImmediately) {
  SceneObject& parent = rt.CreateObject("parent");
  parent.SetPosition(glm::vec3(1, 0, 0));
  SceneObject& child = rt.CreateObject("child", &parent);
  engine::Movement::Move(child, glm::vec3(5, 0, 0));
  EXPECT_EQ(child.Position(), glm::vec3(5, 0, 0));
  EXPECT_EQ(child.LocalPosition(), glm::vec3(4, 0, 0));

  auto& rect = child.AddComponent<engine::RectTransform>();
  engine::Movement::Move(child, glm::vec3(7, 8, 9), true);
  EXPECT_EQ(rect.AnchoredPosition3D(), glm::vec3(7, 8, 9));
  EXPECT_EQ(child.Position(), glm::vec3(5, 0, 0));

  child.SetLocalRotation(Yaw(10));
  engine::Movement::RotateBy(child, glm::vec3(0, 30, 0));
  EXPECT_NEAR(YawOf(child.LocalRotation()), 40.0f, 1e-3f);
  engine::Movement::Rotate(child, Yaw(-70));
  EXPECT_NEAR(YawOf(child.LocalRotation()), -70.0f, 1e-3f);

  child.SetLocalScale(glm::vec3(1, 2, 3));
  engine::Movement::Scale(child, 2.0f);
  EXPECT_EQ(child.LocalScale(), glm::vec3(2, 4, 6));

  engine::Camera& camera = child.AddComponent<engine::Camera>();
  engine::Movement::Move(camera, Rect{0, 0.5f, 1, 0.5f});
  EXPECT_EQ(camera.ViewportRect(), (Rect{0, 0.5f, 1, 0.5f}));
}

}  // namespace
}  // namespace bocce
