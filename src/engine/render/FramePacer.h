#pragma once

#include <chrono>

namespace engine {

// Spaces frames at a target rate when the swap does not wait for the display (no vsync, or the
// offscreen driver). Deadlines follow each other exactly, so the rate holds on average; after a
// frame that ran late by more than one whole period the schedule restarts from now instead of
// rushing frames to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 or less: no pacing.
  explicit FramePacer(double framesPerSecond = 60.0) { SetRate(framesPerSecond); }
  void SetRate(double framesPerSecond);
  double Rate() const { return rate_; }

  // When the frame that ends at `now` should hand over to the next; `now` itself when unpaced
  // or late. Advances the schedule.
  Clock::time_point NextDeadline(Clock::time_point now);
  // Sleeps until NextDeadline(Clock::now()).
  void Wait();

 private:
  double rate_ = 0.0;
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace engine
