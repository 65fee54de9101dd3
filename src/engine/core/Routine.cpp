/*
 * Builds the waits that routines co_await: each is stamped with the current frame, given a
 * deadline or predicate if needed, and moved into the coroutine's promise, where the scheduler
 * polls it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {

RoutineWait Begin(RoutineWait::Kind kind) {
  RoutineWait w;
  w.kind = kind;
  if (Runtime* rt = Runtime::Current()) {
    w.frame = rt->Clock().FrameCount();
    // When true, an EndOfFrame wait is held until a later frame's pass.
    w.beganAtEndOfFrame = !rt->InFrame() || rt->Routines().InEndOfFramePass();
  }
  return w;
}

}  // namespace

RoutineWaitAwaiter NextFrame() {
  return RoutineWaitAwaiter{Begin(RoutineWait::Kind::NextFrame)};
}

RoutineWaitAwaiter WaitSeconds(double gameSeconds) {
  RoutineWait w = Begin(RoutineWait::Kind::GameTime);
  // At game time 3.0, waiting 0.5 gives 3.5; zero still waits for a later frame.
  if (Runtime* rt = Runtime::Current())
    w.until = rt->Clock().GameTime() + gameSeconds;
  return RoutineWaitAwaiter{std::move(w)};
}

RoutineWaitAwaiter WaitRealSeconds(double realSeconds) {
  RoutineWait w = Begin(RoutineWait::Kind::RealTime);
  if (Runtime* rt = Runtime::Current())
    w.until = rt->Clock().RealTime() + realSeconds;
  return RoutineWaitAwaiter{std::move(w)};
}

RoutineWaitAwaiter EndOfFrame() {
  return RoutineWaitAwaiter{Begin(RoutineWait::Kind::EndOfFrame)};
}

RoutineWaitAwaiter WaitUntil(std::function<bool()> condition) {
  RoutineWait w = Begin(RoutineWait::Kind::Condition);
  // First tested on a later frame; an empty condition counts as met.
  w.condition = std::move(condition);
  return RoutineWaitAwaiter{std::move(w)};
}

}  // namespace engine
