/*
 * A coroutine that waits in game time, then runs an optional callback.
 */
#include "engine/tween/Delay.h"

namespace engine {

Routine Delay::Make(float delaySeconds, std::function<void()> actionFinished) {
  co_await WaitSeconds(delaySeconds);
  if (actionFinished)
    actionFinished();
}

}  // namespace engine
