#pragma once

#include "engine/core/Component.h"
#include "engine/render/DisplaySettings.h"

namespace bocce {

// Forces the screen orientation of its scene when it wakes.
class ScreenOrientation : public engine::Component {
 public:
  engine::DeviceOrientation Orientation() const { return orientation_; }
  void SetOrientation(engine::DeviceOrientation orientation) { orientation_ = orientation; }

  void Awake() override;

 private:
  engine::DeviceOrientation orientation_ = engine::DeviceOrientation::AutoRotation;
};

}  // namespace bocce
