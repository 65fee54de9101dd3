#pragma once

#include "engine/core/Component.h"

namespace bocce {

// Holds the application's frame rate at fpsCount: when it wakes it switches vertical sync off
// and sets the target frame rate, and every frame it sets the rate again if anything changed it.
class FPSTarget : public engine::Component {
 public:
  int FpsCount() const { return fpsCount_; }
  void SetFpsCount(int framesPerSecond) { fpsCount_ = framesPerSecond; }

  void Awake() override;
  void Update() override;

 private:
  int fpsCount_ = 30;
};

}  // namespace bocce
