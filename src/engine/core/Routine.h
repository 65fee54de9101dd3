#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/StdCompat.h"

namespace engine {

// What a suspended routine waits for. Written by the awaitables below, read by the scheduler.
struct RoutineWait {
  enum class Kind {
    None,        // ready at once (a routine that has not run yet)
    NextFrame,   // the routine phase of a later frame
    GameTime,    // a later frame whose game time has reached `until`
    RealTime,    // a later frame whose real time has reached `until`
    EndOfFrame,  // the end-of-frame phase (of this frame if awaited before it)
    Condition,   // a later frame on which `condition` holds
  };
  Kind kind = Kind::None;
  std::uint64_t frame = 0;         // frame in which the wait began
  bool beganAtEndOfFrame = false;  // the wait began in (or after) that frame's end-of-frame phase
  double until = 0.0;
  std::function<bool()> condition;
};

// A resumable routine: a C++20 coroutine stepped once per frame by the scheduler of the
// component that started it. A routine does nothing until it is started (Component::StartRoutine);
// its first step then runs at once, up to its first wait.
//
// Inside a routine, `co_await` one of: NextFrame(), WaitSeconds(s) (game time), WaitRealSeconds(s),
// EndOfFrame(), WaitUntil(predicate), or another Routine, which runs as a nested routine: its
// first step runs at once, and the outer routine resumes in the same frame as the inner one ends.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    // The nested routine this one is waiting for; owned here, destroyed with this frame.
    std::coroutine_handle<promise_type> child;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    ~promise_type() {
      if (child)
        child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine from another routine nests it (see above).
  struct NestedAwaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    void await_suspend(Handle outer) noexcept {
      outer.promise().child = inner;
      outer.promise().wait = RoutineWait{};
      inner = {};
    }
    void await_resume() const noexcept {}
    ~NestedAwaiter() {
      if (inner)
        inner.destroy();
    }
  };
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{Release()}; }

 private:
  void Reset() {
    if (handle_)
      handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

// Awaitables. They read the clocks of the runtime that is current on this thread.
struct RoutineWaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

RoutineWaitAwaiter NextFrame();
RoutineWaitAwaiter WaitSeconds(double gameSeconds);
RoutineWaitAwaiter WaitRealSeconds(double realSeconds);
RoutineWaitAwaiter EndOfFrame();
RoutineWaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace engine
