#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

// The controller of "LobbyScene", where the mode chosen in the main menu is set up. For single
// player and the tutorial it shows the progress panel with its line, starts the one-player host a
// second later and, once the host's player exists, has the host load the map-choice scene.
class LobbySceneUI : public engine::Component {
 public:
  static constexpr const char* kMainMenuScene = "MainMenuScene";
  // Seconds the progress line shows before the one-player host starts.
  static constexpr double kHostDelaySeconds = 1.0;

  // Set by the builder.
  engine::Ref<engine::SceneObject> panelLocal;
  engine::Ref<engine::SceneObject> panelGlobal;
  engine::Ref<engine::Text> textMatchmakerProgress;

  void ExitToMainMenu();

  void Start() override;

 private:
  engine::Routine StartLocalGame();
};

}  // namespace bocce
