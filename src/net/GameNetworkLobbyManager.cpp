#include "net/GameNetworkLobbyManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkManager.h"

namespace bocce {
namespace {

engine::NetworkManager* RunningNetwork() {
  engine::Runtime* runtime = engine::Runtime::Current();
  engine::NetworkManager* network = runtime ? engine::NetworkManager::Of(*runtime) : nullptr;
  return network && network->IsActive() ? network : nullptr;
}

}  // namespace

void GameNetworkLobbyManager::Shutdown() {
  if (engine::NetworkManager* network = RunningNetwork()) {
    engine::Log::Info("Leaving the match: the connection is closed.");
    network->Stop();
  }
}

bool GameNetworkLobbyManager::ChangeSceneEverywhere(const std::string& sceneName) {
  if (engine::NetworkManager* network = RunningNetwork()) return network->ChangeScene(sceneName);
  engine::Runtime* runtime = engine::Runtime::Current();
  if (!runtime) {
    engine::Log::Error("No runtime is running; scene '" + sceneName + "' was not loaded.");
    return false;
  }
  return runtime->Scenes().LoadScene(sceneName);
}

bool GameNetworkLobbyManager::StartLocalHost() {
  engine::Runtime* runtime = engine::Runtime::Current();
  engine::NetworkManager* network = runtime ? engine::NetworkManager::Of(*runtime) : nullptr;
  if (!network) {
    engine::Log::Error("No replication layer is installed; the one-player host was not started.");
    return false;
  }
  return network->StartLocalHost();
}

bool GameNetworkLobbyManager::LocalPlayerReady() {
  engine::NetworkManager* network = RunningNetwork();
  return network && network->LocalPlayer() != nullptr;
}

bool GameNetworkLobbyManager::ReloadSceneEverywhere() {
  engine::Runtime* runtime = engine::Runtime::Current();
  if (!runtime) {
    engine::Log::Error("No runtime is running; the scene was not reloaded.");
    return false;
  }
  return ChangeSceneEverywhere(runtime->Scenes().ActiveScene().name);
}

}  // namespace bocce
