#pragma once

#include <string>

namespace bocce {

// The match's way into the replication layer of the runtime that runs now: leaving the
// connection, and scene changes that every device follows.
class GameNetworkLobbyManager {
 public:
  // Ends the connection (host or client) when one is running; otherwise does nothing.
  static void Shutdown();
  // The host orders every device to load `sceneName`; without a running layer (tools, tests
  // of a bare scene) the scene is simply loaded here. False, and logged, on a client, or when
  // the scene is unknown.
  static bool ChangeSceneEverywhere(const std::string& sceneName);
  // Starts the one-player host of single player and the tutorial: a host with this device's
  // player and no socket. False, and logged, when there is no replication layer or it runs already.
  static bool StartLocalHost();
  // The host's own player has been spawned (a one-player lobby is complete once it has).
  static bool LocalPlayerReady();
  // The active scene again, on every device (the next round, a restart, play again).
  static bool ReloadSceneEverywhere();

  GameNetworkLobbyManager() = delete;
};

}  // namespace bocce
