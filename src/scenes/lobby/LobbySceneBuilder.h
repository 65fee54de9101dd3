#pragma once

#include <glm/vec2.hpp>

#include "services/SceneNames.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace bocce {

class ItemServerInfo;
class LobbySceneUI;

// Builds "LobbyScene" on the canvas "Canvas" with its "Background": the progress panel
// "PanelGlobal" with its line "TextMatchmakerProgress"; the local-network panel "PanelLocal"
// (hidden) with "TextInstructions", the status line "TextLocalServers", the host list
// "ListLocalServers" of "ItemServerInfo" entries (renamed "ItemServerInfo <address>" once they
// have their host; each shows its "Label") and "ButtonStartHost"; the announcer and listener on
// "MatchMaker"; and "ButtonExit" back to the menu (Escape presses it). The controller is on
// "LobbySceneUI"; the scene's "SceneFader" and "AudioManager" beside it.
class LobbySceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kLobby;
  static constexpr const char* kCanvasName = "Canvas";
  static constexpr float kItemHeight = 100.0f;
  static constexpr glm::vec2 kItemSize{640.0f, kItemHeight - 8.0f};
  // Canvas units from the panel's top to the list (under the status line), and from the list to
  // the panel's bottom (above the host button).
  static constexpr float kListTop = 220.0f;
  static constexpr float kListBottom = 152.0f;

  LobbySceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static LobbySceneUI& Build(engine::Runtime& runtime);
  // One host entry, not yet given its host (the entry's template).
  static ItemServerInfo& BuildItem(engine::SceneObject& list);
};

}  // namespace bocce
