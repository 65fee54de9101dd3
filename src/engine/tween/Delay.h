#pragma once

#include <functional>

#include "engine/core/Routine.h"

namespace engine {

// Delayed actions in game time: slow motion stretches them and a time scale of 0 holds them.
class Delay {
 public:
  Delay() = delete;

  // Waits delaySeconds of game time, at least until the next frame (also for 0), then calls
  // actionFinished if given, and ends. Does nothing until started on a component.
  [[nodiscard]] static Routine Make(float delaySeconds, std::function<void()> actionFinished = nullptr);
};

}  // namespace engine
