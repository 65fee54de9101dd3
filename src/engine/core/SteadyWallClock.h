#pragma once

#include <chrono>

#include "engine/core/WallClock.h"

namespace engine {

// The operating system's steady clock, in seconds since its own epoch.
class SteadyWallClock final : public WallClock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

}  // namespace engine
