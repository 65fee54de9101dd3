#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/net/DisconnectReason.h"
#include "engine/net/NetIds.h"
#include "engine/services/MatchmakingClient.h"

namespace engine {
class Runtime;
}

namespace bocce {

// The game's side of the replication layer's lobby: starting and leaving, scene changes that
// every device follows, and what a connection's coming and going means for the game.
//
// It lives on the object "LobbyManager", kept across scene loads for the whole run (Install).
// On the first connection of a local two-device match the host stops announcing and this
// device stops listening. A connection lost after it was made (the other device crashed, left
// or the network went away) shuts the networking down, saves the profile and goes back to
// "MainMenuScene", or in an online match to "DisconnectedScene".
class GameNetworkLobbyManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "LobbyManager";
  // Where a lost online connection leads (it pays out what was earned so far).

  // Creates the "LobbyManager" object once the replication layer is installed (or finds it).
  static GameNetworkLobbyManager& Install(engine::Runtime& runtime);
  static GameNetworkLobbyManager* Instance();

  // Ends the connection (host or client) and every discovery when one is running; otherwise
  // does nothing.
  static void Shutdown();
  // The host orders every device to load `sceneName`; without a running layer (tools, tests
  // of a bare scene) the scene is simply loaded here. False, and logged, on a client, or when
  // the scene is unknown.
  static bool ChangeSceneEverywhere(const std::string& sceneName);
  // The active scene again, on every device (the next round, a restart, play again).
  static bool ReloadSceneEverywhere();
  // Starts the one-player host of single player and the tutorial: a host with this device's
  // player and no socket. False, and logged, when there is no replication layer or it runs already.
  static bool StartSingleDeviceHost();
  // A LAN host for `maxPlayers` players (its own included) on bindAddress:port.
  static bool StartHost(const std::string& bindAddress, std::uint16_t port, int maxPlayers);
  static bool StartClient(const std::string& address, std::uint16_t port);
  // The two seats of an online match, each connected out to the service's relay.
  static bool StartRelayHost(const engine::MatchmakingSeat& seat);
  static bool StartRelayClient(const engine::MatchmakingSeat& seat);
  // The host's own player has been spawned (a one-player lobby is complete once it has).
  static bool LocalPlayerReady();
  // On the host: the other devices that are connected, ready and have their player.
  static int RemotePlayersReady();

  // When a guest's first connection attempt fails: back to the main menu (the lobby's path), or
  // left to whoever started it (a script's join that retries).
  bool returnOnConnectFailure = true;
  // Why the last connection ended, when it sent this device back to "MainMenuScene" (the menu
  // says so once); taking it clears it.
  std::optional<engine::DisconnectReason> TakeLostConnection() {
    return std::exchange(lostConnection_, std::nullopt);
  }
  // Raised after a lost connection has shut the networking down, before the main menu loads.
  engine::Signal<engine::DisconnectReason>& ConnectionEnded() { return connectionEnded_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnConnected(engine::ConnectionId id);
  void OnDisconnected(engine::ConnectionId id, engine::DisconnectReason reason);
  void LeaveForMainMenu(engine::DisconnectReason reason);

  engine::Signal<engine::DisconnectReason> connectionEnded_;
  std::set<engine::ConnectionId> connected_;
  // Set inside the layer's own event processing; acted on at this object's next update.
  std::optional<engine::DisconnectReason> pendingLeave_;
  std::optional<engine::DisconnectReason> lostConnection_;
  std::uint64_t connectedHook_ = 0;
  std::uint64_t disconnectedHook_ = 0;
};

}  // namespace bocce
