#include "net/MatchMaker.h"

#include "economy/Settings.h"
#include "engine/core/ApplicationLifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Ref.h"
#include "net/DiscoveryConfig.h"
#include "net/GameNetworkLobbyManager.h"
#include "net/Network.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

engine::Ref<MatchMaker>& Current() {
  static engine::Ref<MatchMaker> instance;
  return instance;
}

int& GamePort() {
  static int port = MatchMaker::kDefaultPort;
  return port;
}

}  // namespace

bool MatchMaker::retryConnection = false;
int MatchMaker::retryCount = 1;

MatchMaker* MatchMaker::Instance() { return Current().Get(); }
int MatchMaker::Port() { return GamePort(); }
void MatchMaker::SetPort(int port) { GamePort() = port; }

void MatchMaker::Awake() {
  Current() = engine::Ref<MatchMaker>(this);
  pauseChanged_ = engine::ScopedConnection<bool>(
      World().AddSystem<engine::ApplicationLifecycle>().PauseChanged(), [this](bool paused) {
        if (paused) OnApplicationPaused();
      });
}

// A match cannot wait while the device is away (the other side would be left hanging): the
// networking ends and the player comes back to the main menu. Coming back does nothing more.
void MatchMaker::OnApplicationPaused() {
  engine::Log::Info("MatchMaker: the application went to the background; leaving for the main menu.");
  GameNetworkLobbyManager::Shutdown();
  if (World().Scenes().Has(GameNetworkLobbyManager::kMainMenuScene))
    World().Scenes().LoadScene(GameNetworkLobbyManager::kMainMenuScene);
}

void MatchMaker::Start() {
  retryCount = retryConnection ? retryCount + 1 : 1;
  retryConnection = false;
  if (startByMode) StartRoutine(StartByMode());
}

engine::Routine MatchMaker::StartByMode() {
  co_await engine::WaitSeconds(kStartDelaySeconds);
  GameManager* gm = GameManager::Instance();
  if (gm->IsTutorial() || !gm->IsMp()) {
    StartSinglePlayer();
  } else if (gm->IsGlobalMp()) {
    engine::Log::Warning("MatchMaker: online match making is not offered yet.");
  }
  // Local two-player mode: the player chooses to host or to join.
}

bool MatchMaker::StartSinglePlayer() { return GameNetworkLobbyManager::StartLocalHost(); }

// Every address: each announcement names the address of the network it went out on, and a
// guest on any of them (or a script on this machine, through loopback) must reach the host.
std::string MatchMaker::HostBindAddress() { return "0.0.0.0"; }

std::vector<engine::NetworkDiscovery::Announcement> MatchMaker::Announcements(const std::string& playerName) {
  std::vector<engine::NetworkDiscovery::Announcement> result;
  if (!DiscoveryConfig::BroadcastAddressOverride().empty()) {
    result.push_back({"", DiscoveryConfig::BroadcastAddressOverride(),
                      ServerData(playerName, Network::LocalIpAddress(), Port()).Payload()});
    return result;
  }
  for (const Network::BroadcastNetwork& net : Network::BroadcastNetworks())
    result.push_back({net.address, net.broadcast, ServerData(playerName, net.address, Port()).Payload()});
  return result;
}

bool MatchMaker::StartHost() {
  if (!GameNetworkLobbyManager::StartHost(HostBindAddress(), static_cast<std::uint16_t>(Port()), 2)) return false;
  discovery_ = std::make_unique<engine::NetworkDiscovery>(DiscoveryConfig::Settings());
  std::string error;
  if (!discovery_->StartAsBroadcaster(Announcements(Settings::Data().PlayerName), error)) {
    engine::Log::Warning("MatchMaker cannot announce the match: " + error);
    discovery_.reset();
    return true;
  }
  broadcastActive_ = true;
  engine::Log::Info("MatchMaker broadcast started");
  return true;
}

void MatchMaker::StopBroadcast() {
  if (!broadcastActive_) {
    engine::Log::Info("MatchMaker broadcast already stopped");
    return;
  }
  engine::Log::Info("MatchMaker broadcast stopped");
  broadcastActive_ = false;
  discovery_.reset();
}

void MatchMaker::Update() {
  if (broadcastActive_ && discovery_) discovery_->Update(DiscoveryConfig::Now());
}

void MatchMaker::OnDestroy() {
  pauseChanged_.Reset();
  discovery_.reset();
  broadcastActive_ = false;
  if (Current().Get() == this) Current().Reset();
}

}  // namespace bocce
