#include "engine/tween/Delay.h"

namespace bocce {

engine::Routine Delay::Make(float delaySeconds, std::function<void()> actionFinished) {
  co_await engine::WaitSeconds(delaySeconds);
  if (actionFinished)
    actionFinished();
}

}  // namespace bocce
