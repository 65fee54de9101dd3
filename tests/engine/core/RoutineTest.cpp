/*
 * Checks the coroutines that components start and the Runtime resumes frame by frame: timed waits,
 * frame waits, conditions, nesting, stopping and errors. A routine runs up to its first wait
 * inside StartRoutine and goes on during Runtime::Step, so a frame counter reads one more than the
 * steps taken. The routines report through references to locals of the test, which must stay alive
 * for as long as the runtime is stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

// Adds nothing of its own, since starting and stopping routines comes with Component.
class Host : public Component {};

// Records the frame on which a wait of the given kind ends.
Routine WaitGame(double seconds, std::uint64_t& endedOnFrame) {
  co_await WaitSeconds(seconds);
  endedOnFrame = Runtime::Current()->Clock().FrameCount();
}

Routine WaitReal(double seconds, std::uint64_t& endedOnFrame) {
  co_await WaitRealSeconds(seconds);
  endedOnFrame = Runtime::Current()->Clock().FrameCount();
}

// Counts before it waits: 1 as soon as it is started, then one more for each step. It has no end
// of its own, so a count that stands still means the routine was stopped.
Routine CountFrames(int& count) {
  for (;;) {
    ++count;
    co_await NextFrame();
  }
}

// Zero stands for "not ended yet", which works because a wait ends during a step, when the frame
// count is at least 1. The routine changes the referenced value inside Step, so the loop sees it
// at once. Returns 0 when maxFrames pass first.
std::uint64_t RunUntilSet(Runtime& rt, const std::uint64_t& value, int maxFrames, double dt) {
  for (int i = 0; i < maxFrames && value == 0; ++i)
    rt.Step(dt);
  return value;
}

class RoutineTest : public ::testing::Test {
 protected:
  // Must be declared before host, whose initializer creates an object in it.
  Runtime rt;
  Host& host = rt.CreateObject("host").AddComponent<Host>();
};

TEST_F(RoutineTest, GameSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
  // Frames of 0.25 s real time. A 1 s game wait takes 4 frames at scale 1, 16 at 0.25 and never
  // ends at 0; a 1 s real wait takes 4 frames whatever the scale.
  struct Case {
    float scale;
    std::uint64_t gameFrames;  // 0: never within the run
    std::uint64_t realFrames;
  };
  for (const Case c : {Case{1.0f, 4, 4}, Case{0.25f, 16, 4}, Case{0.0f, 0, 4}}) {
    // A fresh runtime for each case starts the frame count at 0, so the recorded frame equals the
    // number of steps waited.
    Runtime world;
    Host& h = world.CreateObject("h").AddComponent<Host>();
    world.Clock().SetTimeScale(c.scale);
    std::uint64_t gameEnd = 0;
    std::uint64_t realEnd = 0;
    h.StartRoutine(WaitGame(1.0, gameEnd));
    h.StartRoutine(WaitReal(1.0, realEnd));
    // At scale 0.25 a frame adds 0.0625 s of game time, so 1 s takes 16 frames; 40 steps leave
    // ample room to tell a late end from none.
    for (int i = 0; i < 40; ++i)
      world.Step(0.25);
    EXPECT_EQ(gameEnd, c.gameFrames) << "scale " << c.scale;
    EXPECT_EQ(realEnd, c.realFrames) << "scale " << c.scale;
  }
}

TEST_F(RoutineTest, AZeroWaitAndTheFirstStepTiming) {
  std::vector<std::string> trace;
  // The vector comes in as a parameter because a coroutine keeps its parameters in its own frame,
  // while captures stay in the lambda object and die with it.
  auto r = [](std::vector<std::string>& t) -> Routine {
    t.push_back("first step");
    co_await WaitSeconds(0.0);
    t.push_back("after zero wait, frame " + std::to_string(Runtime::Current()->Clock().FrameCount()));
  };
  rt.Step(0.02);
  host.StartRoutine(r(trace));
  ASSERT_EQ(trace.size(), 1u) << "the first step runs when the routine is started";
  rt.Step(0.02);
  ASSERT_EQ(trace.size(), 2u);
  // One step ran before the start, so the next one is frame 2: a zero wait still gives up the rest
  // of the current frame.
  EXPECT_EQ(trace[1], "after zero wait, frame 2");
}

TEST_F(RoutineTest, WaitsOfFiftyFramesOfTwoHundredthsEndOnTheFiftiethFrame) {
  // 50 * 0.02 in binary is not exactly 1: the wait must not slip a frame.
  std::uint64_t end = 0;
  host.StartRoutine(WaitGame(1.0, end));
  EXPECT_EQ(RunUntilSet(rt, end, 100, 0.02), 50u);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateOfTheSameFrame) {
  std::vector<std::string> order;
  struct Late : Component {
    std::vector<std::string>* order = nullptr;
    void Update() override { order->push_back("update"); }
    void LateUpdate() override { order->push_back("late"); }
  };
  auto& late = rt.CreateObject("late").AddComponent<Late>();
  late.order = &order;
  auto r = [](std::vector<std::string>& o) -> Routine {
    co_await NextFrame();
    o.push_back("routine");
    co_await EndOfFrame();
    o.push_back("end of frame");
  };
  host.StartRoutine(r(order));
  rt.Step(0.02);
  // The full order also fixes that a routine waiting for the next frame resumes between Update and
  // LateUpdate.
  EXPECT_EQ(order, (std::vector<std::string>{"update", "routine", "late", "end of frame"}));
}

TEST_F(RoutineTest, WaitUntilChecksEveryLaterFrame) {
  bool flag = false;
  int after = 0;
  auto r = [](bool& f, int& a) -> Routine {
    co_await WaitUntil([&f] { return f; });
    ++a;
  };
  host.StartRoutine(r(flag, after));
  rt.Step(0.02);
  rt.Step(0.02);
  EXPECT_EQ(after, 0);
  // Changed from outside the routine; the predicate holds a reference, so the next step's check
  // sees it and the routine goes on in that same step.
  flag = true;
  rt.Step(0.02);
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndTheOuterResumesInTheFrameItEnds) {
  std::vector<std::string> trace;
  // A static function of a local struct can be called from the captureless lambda below, where a
  // local lambda would have to be captured.
  struct Inner {
    static Routine Run(std::vector<std::string>& t) {
      t.push_back("inner start");
      co_await NextFrame();
      t.push_back("inner end " + std::to_string(Runtime::Current()->Clock().FrameCount()));
    }
  };
  auto outer = [](std::vector<std::string>& t) -> Routine {
    t.push_back("outer start");
    co_await Inner::Run(t);
    t.push_back("outer resumed " + std::to_string(Runtime::Current()->Clock().FrameCount()));
  };
  host.StartRoutine(outer(trace));
  // No step has run yet: both the outer and the inner routine got this far inside StartRoutine.
  EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"}));
  rt.Step(0.02);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"outer start", "inner start", "inner end 1", "outer resumed 1"}));
}

TEST_F(RoutineTest, StoppingByComponentByNameByHandleAndAll) {
  int a = 0, b = 0, c = 0;
  auto& other = rt.CreateObject("other").AddComponent<Host>();
  host.StartRoutine("A", CountFrames(a));
  RoutineHandle hb = host.StartRoutine("B", CountFrames(b));
  other.StartRoutine("A", CountFrames(c));
  rt.Step(0.02);
  // One count from the start and one from the step.
  EXPECT_EQ(a, 2);
  host.StopRoutine("A");  // only this component's "A"
  rt.Step(0.02);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  // The routine on the other component has the same name and still counts, so names are looked up
  // per component.
  EXPECT_EQ(c, 3);
  EXPECT_TRUE(host.IsRoutineRunning(hb));
  host.StopRoutine(hb);
  // Stopping by handle takes effect at once, without a step.
  EXPECT_FALSE(host.IsRoutineRunning(hb));
  other.StopAllRoutines();
  rt.Step(0.02);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(rt.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheOwnerEndsItsRoutines) {
  int destroyedCount = 0, deactivatedCount = 0;
  auto& a = rt.CreateObject("a").AddComponent<Host>();
  auto& b = rt.CreateObject("b").AddComponent<Host>();
  a.StartRoutine(CountFrames(destroyedCount));
  b.StartRoutine(CountFrames(deactivatedCount));
  rt.Destroy(a.Owner());
  b.Owner().SetActive(false);
  for (int i = 0; i < 3; ++i)
    rt.Step(0.02);
  // Each count stays at the 1 reached inside StartRoutine, so neither routine was resumed after
  // its owner was destroyed or deactivated.
  EXPECT_EQ(destroyedCount, 1);
  EXPECT_EQ(deactivatedCount, 1);
  b.Owner().SetActive(true);
  rt.Step(0.02);
  EXPECT_EQ(deactivatedCount, 1) << "reactivating does not bring a stopped routine back";
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrDestroyItsOwnObject) {
  int steps = 0;
  auto selfStop = [](Host& h, int& s) -> Routine {
    ++s;
    // Stops the routine that is running this very call. Its frame must stay valid until the next
    // wait, where it is left and not resumed.
    h.StopAllRoutines();
    co_await NextFrame();
    ++s;  // never reached
  };
  host.StartRoutine(selfStop(host, steps));
  auto& victim = rt.CreateObject("victim").AddComponent<Host>();
  auto selfDestroy = [](Host& h, int& s) -> Routine {
    co_await NextFrame();
    h.World().Destroy(h.Owner());
    // Still runs after the owner is destroyed, because the routine ends at its next wait and not
    // in the middle of a step.
    ++s;
    co_await NextFrame();
    ++s;  // never reached
  };
  victim.StartRoutine(selfDestroy(victim, steps));
  for (int i = 0; i < 3; ++i)
    rt.Step(0.02);
  // One step from selfStop and one from selfDestroy; either unreachable line would make it more.
  EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, AnErrorInARoutineIsLoggedAndEndsOnlyThatRoutine) {
  testing_support::LogCapture log;
  int survivor = 0;
  auto& doomed = rt.CreateObject("doomed").AddComponent<Host>();
  auto failing = [](Ref<SceneObject> target) -> Routine {
    co_await NextFrame();
    target->SetName("touched");  // the target is gone by now
  };
  // The Ref is passed by value and so lives in the coroutine's frame. The object is destroyed
  // before the first step, so the routine finds the Ref null when it resumes, and using it throws.
  host.StartRoutine("Failing", failing(Ref<SceneObject>(doomed.Owner())));
  host.StartRoutine(CountFrames(survivor));
  rt.Destroy(doomed.Owner());
  rt.Step(0.02);
  rt.Step(0.02);
  // 1 from the start plus two steps: the counter misses no frame because of the failure beside it.
  EXPECT_EQ(survivor, 3);
  EXPECT_TRUE(log.Contains("Routine 'Failing' on 'host' ended with an error"));
  EXPECT_EQ(rt.Routines().RunningCount(), 1u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  testing_support::LogCapture log;
  int count = 0;
  host.Owner().SetActive(false);
  RoutineHandle h = host.StartRoutine(CountFrames(count));
  // A refused start gives an empty handle, and the body does not run even to its first wait, so
  // the count stays 0.
  EXPECT_FALSE(h);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace engine
