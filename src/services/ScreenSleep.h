#pragma once

#include "engine/core/Component.h"
#include "engine/render/DisplaySettings.h"

namespace bocce {

// Sets how long the screen may stay lit without input when its scene starts: seconds, or
// engine::DisplaySettings::kSleepNever, or kSleepSystemSetting (the default).
class ScreenSleep : public engine::Component {
 public:
  int SleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

  void Start() override;

 private:
  int sleepTimeout_ = engine::DisplaySettings::kSleepSystemSetting;
};

}  // namespace bocce
