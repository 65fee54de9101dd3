/*
 * Applies the timeout in Start; a value set later is only stored.
 */
#include "services/ScreenSleep.h"

#include "engine/core/Runtime.h"

namespace bocce {

void ScreenSleep::Start() {
  World().AddSystem<engine::DisplaySettings>().SetSleepTimeout(sleepTimeout_);
}

}  // namespace bocce
