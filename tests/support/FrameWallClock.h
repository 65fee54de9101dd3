#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/WallClock.h"

namespace testing_support {

// A wall clock that reads a runtime's own real time, so that waits measured on the wall clock
// advance with the frames a test steps (one frame's length per step) instead of with the machine.
class FrameWallClock final : public engine::WallClock {
 public:
  explicit FrameWallClock(const engine::Runtime& runtime) : runtime_(runtime) {}
  double Now() const override { return runtime_.Clock().RealTime(); }

 private:
  const engine::Runtime& runtime_;
};

}  // namespace testing_support
