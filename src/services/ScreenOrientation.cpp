/*
 * Applies the orientation in Awake; a value set later is only stored.
 */
#include "services/ScreenOrientation.h"

#include "engine/core/Runtime.h"

namespace bocce {

void ScreenOrientation::Awake() {
  World().AddSystem<engine::DisplaySettings>().SetOrientation(orientation_);
}

}  // namespace bocce
