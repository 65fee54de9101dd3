#pragma once

#include <atomic>
#include <chrono>

namespace matchmaker {

// Seconds on a steady clock. The service reads time only through this, so that tests can move it
// by hand (expiry, rate caps, idle seats) instead of waiting.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

// A clock that moves only when told; safe to read from the relay's and the server's threads.
class ManualClock final : public Clock {
 public:
  double Now() const override { return now_.load(); }
  void Advance(double seconds) { now_.store(now_.load() + seconds); }

 private:
  std::atomic<double> now_{1000.0};
};

}  // namespace matchmaker
