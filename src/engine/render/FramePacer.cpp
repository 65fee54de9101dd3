/*
 * Turns a frame rate into a running series of deadlines and sleeps until the next one.
 */
#include "engine/render/FramePacer.h"

#include <thread>

namespace engine {

void FramePacer::SetRate(double framesPerSecond) {
  rate_ = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
  period_ = rate_ > 0.0
                ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_))
                : Clock::duration::zero();
  // The next deadline is then counted from its own call, not the old schedule.
  started_ = false;
}

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point now) {
  if (rate_ <= 0.0)
    return now;
  if (!started_) {
    started_ = true;
    next_ = now + period_;
    return next_;
  }
  next_ += period_;
  // With a 100 ms period, 50 ms late keeps the schedule; 150 ms late restarts it.
  if (next_ + period_ < now)
    next_ = now;  // more than a period behind: start over
  return next_ < now ? now : next_;
}

void FramePacer::Wait() {
  const auto now = Clock::now();
  const auto deadline = NextDeadline(now);
  if (deadline > now)
    std::this_thread::sleep_until(deadline);
}

}  // namespace engine
