#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "scenes/shared/SceneController.h"

namespace engine {
class Slider;
}

namespace bocce {

// The first scene of every start: a progress bar that runs while the player is signed in, then
// loads "MainMenuScene" in the background and lets it in once the bar is full. The main menu never
// starts before sign-in has ended, whether it worked or not, so there is no going back from here.
class LoadingSceneUI : public SceneController {
 public:
  // Seconds of simulated progress shown while sign-in runs.
  static constexpr float dummyLoadingTime = 2.0f;
  // The share of the bar the real scene load fills.
  static constexpr float sceneLoadingTime = 0.2f;

  // Set by the builder.
  engine::Ref<engine::Slider> slider;

 protected:
  void OnShown() override;
  void OnBack() override {}

 private:
  engine::Routine LoadGame();
  engine::Routine StartGame();
  void OnSignedIn();

  engine::RoutineHandle loadGame_{};
  bool signedIn_ = false;
};

}  // namespace bocce
