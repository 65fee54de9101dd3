#pragma once

namespace engine {
class Time;
}

namespace bocce {

// Holds a single-device match still while a question is open: game time stops, and with it the
// countdown, the computer's wait and the balls, which all count game time. The time scale in
// force is kept and given back on Resume, so a pause inside the slow-motion hit ends in slow
// motion again. Pausing twice keeps the first scale; resuming without a pause does nothing.
class MatchPause {
 public:
  void Pause(engine::Time& clock);
  void Resume(engine::Time& clock);
  bool Paused() const { return paused_; }

 private:
  bool paused_ = false;
  float scaleBefore_ = 1.0f;
};

}  // namespace bocce
