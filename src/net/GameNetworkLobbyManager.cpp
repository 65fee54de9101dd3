/*
 * Starts, watches and ends the game's connections on top of the replication layer. Install creates
 * the one component, whose Awake hooks the layer's connect and disconnect signals. A disconnect
 * only leaves its reason in pendingLeave_; the next Update takes it and runs LeaveForMainMenu,
 * which shuts the networking down, saves, tells the listeners and loads a scene. The static
 * methods find the layer through the current runtime, so they also work without the component.
 * Starting needs an installed layer, while leaving, counting players and changing scenes look for
 * a running one.
 */
#include "net/GameNetworkLobbyManager.h"

#include "economy/Settings.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetHostOptions.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/RelayTransport.h"
#include "net/MatchMaker.h"
#include "net/NetworkDiscoveryClient.h"
#include "services/GameManager.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

// Null both when no runtime is current and when the runtime has no replication layer, so callers
// need a single check. A result that is not null also means that Runtime::Current() is not null.
engine::NetworkManager* InstalledNetwork() {
  engine::Runtime* runtime = engine::Runtime::Current();
  return runtime ? engine::NetworkManager::Of(*runtime) : nullptr;
}

// Installed but stopped gives null too, so callers treat "never started" and "already stopped"
// alike.
engine::NetworkManager* RunningNetwork() {
  engine::NetworkManager* network = InstalledNetwork();
  return network && network->IsActive() ? network : nullptr;
}

}  // namespace

GameNetworkLobbyManager& GameNetworkLobbyManager::Install(engine::Runtime& runtime) {
  // A repeated call returns the published component, so the signals are not hooked twice.
  if (GameNetworkLobbyManager* existing = Instance())
    return *existing;
  engine::SceneObject& object = runtime.CreateObject(kObjectName);
  object.KeepAcrossSceneLoads();
  return object.AddComponent<GameNetworkLobbyManager>();
}

GameNetworkLobbyManager* GameNetworkLobbyManager::Instance() {
  return engine::InstanceSlot<GameNetworkLobbyManager>::Get();
}

void GameNetworkLobbyManager::Awake() {
  // Published before the layer is looked for, so Instance() finds this component even when there
  // is nothing to watch.
  engine::InstanceSlot<GameNetworkLobbyManager>::Publish(*this);
  engine::NetworkManager* network = engine::NetworkManager::Of(World());
  if (!network) {
    engine::Log::Error(
        "GameNetworkLobbyManager: no replication layer is installed; connections go unwatched.");
    return;
  }
  connectedHook_ = network->Connected().Connect([this](engine::ConnectionId id) { OnConnected(id); });
  disconnectedHook_ = network->Disconnected().Connect(
      [this](engine::ConnectionId id, engine::DisconnectReason reason) { OnDisconnected(id, reason); });
}

void GameNetworkLobbyManager::OnDestroy() {
  // The hooked lambdas hold `this`; left connected, they would call into a destroyed component at
  // the next event.
  if (engine::NetworkManager* network = engine::NetworkManager::Of(World())) {
    network->Connected().Disconnect(connectedHook_);
    network->Disconnected().Disconnect(disconnectedHook_);
  }
  engine::InstanceSlot<GameNetworkLobbyManager>::Withdraw(*this);
}

void GameNetworkLobbyManager::OnConnected(engine::ConnectionId id) {
  // Recorded before the early return below, because clients and online matches need it too:
  // OnDisconnected tells a lost connection from one that was never made by this set.
  connected_.insert(id);
  engine::NetworkManager* network = RunningNetwork();
  if (!network || !network->IsServer() || GameManager::Instance()->IsGlobalMp())
    return;
  // The match is full with its first guest: nobody else should be sent here.
  if (!network->Connections().empty()) {
    if (MatchMaker* matchMaker = MatchMaker::Instance())
      matchMaker->StopBroadcast();
    if (NetworkDiscoveryClient* listener = NetworkDiscoveryClient::Instance())
      listener->StopBroadcast();
  }
}

void GameNetworkLobbyManager::OnDisconnected(engine::ConnectionId id, engine::DisconnectReason reason) {
  // erase returns how many ids it removed, so an id that never connected, or was already cleared
  // by a shutdown, gives false.
  const bool wasConnected = connected_.erase(id) > 0;
  engine::NetworkManager* network = InstalledNetwork();
  // A guest that never reached its host counts too, when the lobby sent it.
  const bool failedJoin = network && !network->IsServer() &&
                          reason == engine::DisconnectReason::ConnectFailed && returnOnConnectFailure;
  // The scene change waits for Update, since this runs inside the layer's event processing and
  // leaving stops that layer. If several connections end before then, the last reason wins.
  if (wasConnected || failedJoin)
    pendingLeave_ = reason;
}

void GameNetworkLobbyManager::Update() {
  if (!pendingLeave_)
    return;
  const engine::DisconnectReason reason = *pendingLeave_;
  // Copied and reset before leaving, so one loss leads to one return to the menu, and a reason set
  // during the return is kept for the next Update.
  pendingLeave_.reset();
  LeaveForMainMenu(reason);
}

void GameNetworkLobbyManager::LeaveForMainMenu(engine::DisconnectReason reason) {
  engine::Log::Warning(std::string("The connection ended (") +
                       std::string(engine::DisconnectReasonName(reason)) + "); back to the main menu.");
  // Emptied before Shutdown, so that a disconnect raised while the layer stops finds no known id
  // and is not taken for another lost connection.
  connected_.clear();
  Shutdown();
  // Whatever this device earned so far stays earned.
  Settings::Save(true);
  connectionEnded_.Emit(reason);
  // An online match without the disconnected scene falls through to the main menu. Only the menu
  // branch sets lostConnection_, so TakeLostConnection has nothing to report after the
  // disconnected scene.
  if (GameManager::Instance()->IsGlobalMp() && World().Scenes().Has(SceneNames::kDisconnected)) {
    World().Scenes().LoadScene(SceneNames::kDisconnected);
  } else if (World().Scenes().Has(SceneNames::kMainMenu)) {
    lostConnection_ = reason;
    World().Scenes().LoadScene(SceneNames::kMainMenu);
  } else {
    engine::Log::Warning("GameNetworkLobbyManager: there is no main menu to go back to.");
  }
}

void GameNetworkLobbyManager::Shutdown() {
  if (engine::NetworkManager* network = RunningNetwork()) {
    engine::Log::Info("Leaving the match: the connection is closed.");
    network->Stop();
  }
  // Forgets the connections ended on purpose, so a disconnect event that arrives after this does
  // not send the device back to the menu as a loss.
  if (GameNetworkLobbyManager* self = Instance())
    self->connected_.clear();
  // Discovery is stopped even when no network was running, which covers leaving while still
  // announcing or listening.
  if (MatchMaker* matchMaker = MatchMaker::Instance())
    matchMaker->StopBroadcast();
  if (NetworkDiscoveryClient* listener = NetworkDiscoveryClient::Instance())
    listener->StopBroadcast();
}

bool GameNetworkLobbyManager::ChangeSceneEverywhere(const std::string& sceneName) {
  // With a layer running, its answer is final: a refusal there does not fall back to loading the
  // scene on this device alone.
  if (engine::NetworkManager* network = RunningNetwork())
    return network->ChangeScene(sceneName);
  engine::Runtime* runtime = engine::Runtime::Current();
  if (!runtime) {
    engine::Log::Error("No runtime is running; scene '" + sceneName + "' was not loaded.");
    return false;
  }
  return runtime->Scenes().LoadScene(sceneName);
}

bool GameNetworkLobbyManager::StartSingleDeviceHost() {
  engine::NetworkManager* network = InstalledNetwork();
  if (!network) {
    engine::Log::Error("No replication layer is installed; the one-player host was not started.");
    return false;
  }
  return network->StartSingleDeviceHost();
}

bool GameNetworkLobbyManager::StartHost(const std::string& bindAddress, std::uint16_t port, int maxPlayers) {
  engine::NetworkManager* network = InstalledNetwork();
  if (!network) {
    engine::Log::Error("No replication layer is installed; the host was not started.");
    return false;
  }
  engine::NetHostOptions options;
  options.bindAddress = bindAddress;
  options.port = port;
  options.maxPlayers = maxPlayers;
  return network->StartHost(options);
}

bool GameNetworkLobbyManager::StartClient(const std::string& address, std::uint16_t port) {
  engine::NetworkManager* network = InstalledNetwork();
  if (!network) {
    engine::Log::Error("No replication layer is installed; cannot join " + address + ".");
    return false;
  }
  return network->StartClient(address, port);
}

bool GameNetworkLobbyManager::StartRelayHost(const engine::MatchmakingSeat& seat) {
  engine::NetworkManager* network = InstalledNetwork();
  if (!network) {
    engine::Log::Error("No replication layer is installed; the online host was not started.");
    return false;
  }
  std::string error;
  // Current() is not null here, because InstalledNetwork has just found a layer through it. The
  // transport is made before the layer is touched, so a failed dial starts no host.
  auto transport = engine::RelayTransport::Connect(seat.relayHost, seat.relayPort, seat.token,
                                                   engine::RelayTransport::Role::Host, error,
                                                   engine::Runtime::Current()->SharedWallClock());
  if (!transport) {
    engine::Log::Error("The relay at " + seat.relayHost + " cannot be dialled: " + error);
    return false;
  }
  engine::NetHostOptions options;
  // The count includes the host's own player, so 2 leaves room for one guest.
  options.maxPlayers = 2;
  return network->StartHost(std::move(transport), options);
}

bool GameNetworkLobbyManager::StartRelayClient(const engine::MatchmakingSeat& seat) {
  engine::NetworkManager* network = InstalledNetwork();
  if (!network) {
    engine::Log::Error("No replication layer is installed; cannot join the online match.");
    return false;
  }
  std::string error;
  // The same dialling as in StartRelayHost but in the guest role; the layer takes ownership of the
  // transport through the move.
  auto transport = engine::RelayTransport::Connect(seat.relayHost, seat.relayPort, seat.token,
                                                   engine::RelayTransport::Role::Guest, error,
                                                   engine::Runtime::Current()->SharedWallClock());
  if (!transport) {
    engine::Log::Error("The relay at " + seat.relayHost + " cannot be dialled: " + error);
    return false;
  }
  return network->StartClient(std::move(transport));
}

bool GameNetworkLobbyManager::LocalPlayerReady() {
  engine::NetworkManager* network = RunningNetwork();
  return network && network->LocalPlayer() != nullptr;
}

int GameNetworkLobbyManager::RemotePlayersReady() {
  engine::NetworkManager* network = RunningNetwork();
  // Only the host counts; a client gets 0 even with a full match.
  if (!network || !network->IsServer())
    return 0;
  int ready = 0;
  // Being connected is not enough. Of three connections, one still not ready and one ready without
  // a player, the result is 1.
  for (engine::ConnectionId id : network->Connections())
    if (network->IsReady(id) && network->PlayerOf(id))
      ++ready;
  return ready;
}

bool GameNetworkLobbyManager::ReloadSceneEverywhere() {
  engine::Runtime* runtime = engine::Runtime::Current();
  if (!runtime) {
    engine::Log::Error("No runtime is running; the scene was not reloaded.");
    return false;
  }
  // Goes through ChangeSceneEverywhere, so a reload follows the same rules as any other scene
  // change, on a running layer or alone.
  return ChangeSceneEverywhere(runtime->Scenes().ActiveScene().name);
}

}  // namespace bocce
