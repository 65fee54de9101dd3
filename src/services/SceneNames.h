#pragma once

namespace bocce {

// The names the game's scenes are registered and loaded under; the only place they are spelled.
struct SceneNames {
  static constexpr const char* kLoading = "LoadingScene";
  static constexpr const char* kMainMenu = "MainMenuScene";
  static constexpr const char* kLobby = "LobbyScene";
  static constexpr const char* kMapChoice = "MapChoiceScene";
  static constexpr const char* kMatch = "BocceScene";
  static constexpr const char* kStore = "StoreScene";
  static constexpr const char* kDisconnected = "DisconnectedScene";

  SceneNames() = delete;
};

}  // namespace bocce
