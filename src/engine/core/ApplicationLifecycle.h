#pragma once

#include "engine/core/Signal.h"
#include "engine/core/System.h"

namespace engine {

// Whether the application is in the background. On a desktop the window being minimised counts
// as the background (losing focus does not: a player may glance at another window mid-match);
// on a phone it is the system's own sent-to-background notice. Whoever owns the window reports
// changes with SetPaused; components listen to PauseChanged.
class ApplicationLifecycle final : public System {
 public:
  bool Paused() const { return paused_; }
  // Emits PauseChanged only when the state changes.
  void SetPaused(bool paused) {
    if (paused == paused_)
      return;
    paused_ = paused;
    pauseChanged_.Emit(paused);
  }
  Signal<bool>& PauseChanged() { return pauseChanged_; }

 private:
  bool paused_ = false;
  Signal<bool> pauseChanged_;
};

}  // namespace engine
