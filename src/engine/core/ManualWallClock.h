#pragma once

#include <atomic>

#include "engine/core/WallClock.h"

namespace engine {

// A wall clock that moves only when told, so that tests move time instead of sleeping. Safe to
// read from other threads while the test moves it. It starts well past 0, as a steady clock does,
// so that a time kept as 0 for "never" is long ago.
class ManualWallClock final : public WallClock {
 public:
  static constexpr double kDefaultStartSeconds = 1000.0;

  explicit ManualWallClock(double startSeconds = kDefaultStartSeconds) : now_(startSeconds) {}

  double Now() const override { return now_.load(); }
  void Set(double seconds) { now_.store(seconds); }
  void Advance(double seconds) { now_.store(now_.load() + seconds); }

 private:
  std::atomic<double> now_;
};

}  // namespace engine
