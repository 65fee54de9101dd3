#pragma once

#include <cstdint>

namespace engine {

// The clocks of one runtime.
//
// Inputs: the real length of each frame (BeginFrame), the time scale.
// State: game time (scaled), real time (unscaled), the fixed-step accumulator.
// Outputs: the frame's scaled and unscaled deltas, and how many 0.02 s physics ticks to run.
//
// A frame longer than MaxDeltaTime() counts as MaxDeltaTime() (a debugger stop or a slow load
// must not fire a burst of physics), and the accumulator never holds more than
// MaxFixedStepsPerFrame() ticks: beyond that, game time is dropped rather than caught up.
class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;
  static constexpr double kMaxDeltaTime = 0.25;
  static constexpr int kMaxFixedStepsPerFrame = 10;

  // Scaled seconds of this frame; inside a fixed step, the fixed step length.
  float DeltaTime() const { return static_cast<float>(inFixedStep_ ? kFixedDeltaTime : deltaTime_); }
  float UnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  float FixedDeltaTime() const { return static_cast<float>(kFixedDeltaTime); }
  // Game seconds since the runtime started (follows the time scale).
  double GameTime() const { return gameTime_; }
  // Game seconds at the current fixed step.
  double FixedTime() const { return fixedTime_; }
  // Real seconds since the runtime started (ignores the time scale).
  double RealTime() const { return realTime_; }
  // Frames begun so far; 0 before the first frame.
  std::uint64_t FrameCount() const { return frameCount_; }

  float TimeScale() const { return static_cast<float>(timeScale_); }
  // Negative or non-finite scales are refused (kept at the previous value).
  void SetTimeScale(float scale);

  bool InFixedStep() const { return inFixedStep_; }

  // Called by the runtime only.
  void BeginFrame(double unscaledSeconds);
  int TakeFixedSteps();
  void BeginFixedStep();
  void EndFixedStep();

 private:
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double gameTime_ = 0.0;
  double fixedTime_ = 0.0;
  double realTime_ = 0.0;
  double accumulator_ = 0.0;
  double timeScale_ = 1.0;
  std::uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
