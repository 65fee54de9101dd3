#pragma once

namespace engine {
class Runtime;
}

namespace bocce {

class LobbySceneUI;

// Builds "LobbyScene": the progress panel "PanelGlobal" with its line "TextMatchmakerProgress", the
// local-network panel "PanelLocal" (its host list comes with two-device play) and "ButtonExit"
// back to the menu.
class LobbySceneBuilder {
 public:
  static constexpr const char* kName = "LobbyScene";
  static constexpr const char* kCanvasName = "Canvas";

  LobbySceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static LobbySceneUI& Build(engine::Runtime& runtime);
};

}  // namespace bocce
