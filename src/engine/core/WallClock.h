#pragma once

namespace engine {

// Real seconds on a monotonic clock, whatever the game's pace: a headless run steps its frames as
// fast as it can, so waits for a person, a peer or a network pace are measured here rather than on
// Time. Only differences between readings mean anything. The runtime holds one (a steady one
// unless a test sets a manual one); code that runs without a runtime is handed one.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual double Now() const = 0;
};

}  // namespace engine
