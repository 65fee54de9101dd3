/*
 * Turns real frame lengths into scaled time and whole fixed ticks. BeginFrame fills the
 * accumulator and TakeFixedSteps drains it, so they run in that order; BeginFixedStep and
 * EndFixedStep then bracket one tick, during which DeltaTime reports the fixed length.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::Warning("Time scale " + std::to_string(scale) + " refused; it stays " + std::to_string(timeScale_));
    return;
  }
  timeScale_ = scale;
}

void Time::BeginFrame(double unscaledSeconds) {
  if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0.0)
    unscaledSeconds = 0.0;
  ++frameCount_;
  unscaledDeltaTime_ = std::min(unscaledSeconds, kMaxDeltaTime);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  realTime_ += unscaledDeltaTime_;
  gameTime_ += deltaTime_;
  accumulator_ += deltaTime_;
}

int Time::TakeFixedSteps() {
  // A tiny tolerance keeps 0.02 + 0.02 + ... from losing a tick to rounding.
  constexpr double kTolerance = 1e-9;
  int steps = static_cast<int>(std::floor((accumulator_ + kTolerance) / kFixedDeltaTime));
  if (steps > kMaxFixedStepsPerFrame) {
    steps = kMaxFixedStepsPerFrame;
    // At scale 2 a 0.25 s frame adds 0.5 s, or 25 ticks; 10 run and the rest is dropped.
    accumulator_ = steps * kFixedDeltaTime;
  }
  accumulator_ = std::max(0.0, accumulator_ - steps * kFixedDeltaTime);
  return steps;
}

void Time::BeginFixedStep() {
  inFixedStep_ = true;
  fixedTime_ += kFixedDeltaTime;
}

void Time::EndFixedStep() {
  inFixedStep_ = false;
}

}  // namespace engine
