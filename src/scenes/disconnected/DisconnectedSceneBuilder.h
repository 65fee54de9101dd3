#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class DisconnectedSceneUI;

// Builds "DisconnectedScene" on the canvas "Canvas" with its "Background": the framed box
// "PanelDisconnected" (its inner "Box") with the message "Text" (the scene's text tells that the
// points gained are paid all the same), the labels "LabelPoints" and "LabelCoins" over the two
// figures "TextPoints" and "TextCoins"; and "ButtonMainMenu" below the box (Escape does not press
// it). The controller is on "DisconnectedSceneUI"; the scene's "SceneFader" and "AudioManager"
// beside it.
class DisconnectedSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kDisconnected;
  static constexpr const char* kCanvasName = "Canvas";

  DisconnectedSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static DisconnectedSceneUI& Build(engine::Runtime& runtime);
};

}  // namespace bocce
