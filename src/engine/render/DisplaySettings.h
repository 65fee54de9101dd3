#pragma once

#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/System.h"

namespace engine {

// The orientations a device screen can be held in; AutoRotation follows the device.
enum class DeviceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

std::string_view DeviceOrientationName(DeviceOrientation orientation);

// What the game asks of the display: the screen orientation, vertical sync, the frame rate to
// hold and how long the screen may stay lit without input. The values are recorded here and
// Changed() is raised; the platform layer applies what it can (the desktop window paces frames
// and switches the screensaver, see WindowDisplayLink), headless runs only record them.
class DisplaySettings : public System {
 public:
  // Sleep timeouts: never dim the screen, or follow the system's own setting.
  static constexpr int kSleepNever = -1;
  static constexpr int kSleepSystemSetting = -2;
  static constexpr int kDefaultTargetFrameRate = 60;

  DeviceOrientation Orientation() const { return orientation_; }
  void SetOrientation(DeviceOrientation orientation);
  // Frames between swaps: 0 is no vertical sync (the target frame rate then paces), 1 waits for
  // every refresh. Negative values count as 0.
  int VSyncCount() const { return vSyncCount_; }
  void SetVSyncCount(int count);
  // Frames per second; 0 or less means as fast as possible.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond);
  // Seconds, or kSleepNever, or kSleepSystemSetting.
  int SleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int timeout);

  // Raised after any value changed (not when it was set to what it already was).
  Signal<>& Changed() { return changed_; }

 private:
  DeviceOrientation orientation_ = DeviceOrientation::AutoRotation;
  int vSyncCount_ = 1;
  int targetFrameRate_ = kDefaultTargetFrameRate;
  int sleepTimeout_ = kSleepSystemSetting;
  Signal<> changed_;
};

}  // namespace engine
