/*
 * Pushes fpsCount_ into the display settings; a value given to SetFpsCount takes effect at the
 * next Update, while vertical sync is set only at wake.
 */
#include "services/FPSTarget.h"

#include "engine/core/Runtime.h"
#include "engine/render/DisplaySettings.h"

namespace bocce {

void FPSTarget::Awake() {
  auto& display = World().AddSystem<engine::DisplaySettings>();
  display.SetVSyncCount(0);
  display.SetTargetFrameRate(fpsCount_);
}

void FPSTarget::Update() {
  auto& display = World().AddSystem<engine::DisplaySettings>();
  if (display.TargetFrameRate() != fpsCount_)
    display.SetTargetFrameRate(fpsCount_);
}

}  // namespace bocce
