/*
 * Records display wishes and tells listeners when one really changes. Each setter returns early on
 * an equal value and stores the new one before emitting, so a listener reading the settings
 * already sees it.
 */
#include "engine/render/DisplaySettings.h"

#include <algorithm>

namespace engine {

std::string_view DeviceOrientationName(DeviceOrientation orientation) {
  switch (orientation) {
    case DeviceOrientation::Portrait:
      return "Portrait";
    case DeviceOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case DeviceOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case DeviceOrientation::LandscapeRight:
      return "LandscapeRight";
    case DeviceOrientation::AutoRotation:
      return "AutoRotation";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

void DisplaySettings::SetOrientation(DeviceOrientation orientation) {
  if (orientation_ == orientation)
    return;
  orientation_ = orientation;
  changed_.Emit();
}

void DisplaySettings::SetVSyncCount(int count) {
  // Clamped before the comparison, so setting -1 when the count is already 0 raises nothing.
  count = std::max(0, count);
  if (vSyncCount_ == count)
    return;
  vSyncCount_ = count;
  changed_.Emit();
}

void DisplaySettings::SetTargetFrameRate(int framesPerSecond) {
  if (targetFrameRate_ == framesPerSecond)
    return;
  targetFrameRate_ = framesPerSecond;
  changed_.Emit();
}

void DisplaySettings::SetSleepTimeout(int timeout) {
  if (sleepTimeout_ == timeout)
    return;
  sleepTimeout_ = timeout;
  changed_.Emit();
}

}  // namespace engine
