// The browser's frame loop: emscripten's main-loop callback, one call per animation frame for a
// window. Headless runs (a script driving the page or node) have no display to wait for: each
// callback runs frames for a slice of time, then lets the page breathe (a zero time-out), so a
// match runs about as fast as the desktop's while the page still answers.

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/core/FrameLoop.h"

namespace engine {
namespace {

// Headless frames per callback run for this long at most (real time).
constexpr auto kBackToBackSlice = std::chrono::milliseconds(12);

struct LoopState {
  FrameLoop::Pacing pacing;
  std::function<bool()> frame;
  std::function<int()> finish;
};

void ReportExit(int code) {
  std::printf("bocce exited with code %d\n", code);
  std::fflush(stdout);
  EM_ASM(
      {
        if (Module.onGameExit)
          Module.onGameExit($0);
      },
      code);
}

void OneCallback(void* user) {
  auto* state = static_cast<LoopState*>(user);
  bool more = true;
  if (state->pacing == FrameLoop::Pacing::Display) {
    more = state->frame();
  } else {
    const auto until = std::chrono::steady_clock::now() + kBackToBackSlice;
    while (more && std::chrono::steady_clock::now() < until)
      more = state->frame();
  }
  if (more)
    return;
  emscripten_cancel_main_loop();
  // Owned from here on: the loop no longer reaches it.
  std::unique_ptr<LoopState> owned(state);
  ReportExit(owned->finish());
}

}  // namespace

int FrameLoop::Run(Pacing pacing, std::function<bool()> frame, std::function<int()> finish) {
  auto* state = new LoopState{pacing, std::move(frame), std::move(finish)};
  // 0 frames per second: the browser's animation frames. simulate_infinite_loop 0: Run returns,
  // and with it main, while the runtime stays up for the callbacks.
  emscripten_set_main_loop_arg(&OneCallback, state, 0, 0);
  if (pacing == Pacing::BackToBack)
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}

bool FrameLoop::ReturnsBeforeTheEnd() {
  return true;
}

}  // namespace engine
