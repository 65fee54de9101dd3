#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class DisconnectedSceneUI;

// Builds "DisconnectedScene": the message "Text" (the scene's text tells that the points gained
// are paid all the same), the two figures "TextPoints" and "TextCoins" with their labels, and
// "ButtonMainMenu".
class DisconnectedSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kDisconnected;
  static constexpr const char* kCanvasName = "Canvas";

  DisconnectedSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static DisconnectedSceneUI& Build(engine::Runtime& runtime);
};

}  // namespace bocce
