/*
 * Chooses how a lobby gets its match. Start waits a moment, then picks by game mode between a
 * one-player host and online match making; a LAN host begins only through StartHost. Online, each
 * answer from the service leads to the next step: the list leads to a join or to CreateMatch, and
 * a refused join leads to CreateMatch too. From there the service's answer races a fallback timer,
 * and hostedSeat_ and fellBack_ tell each side what the other has done. Port, service address and
 * retry counters are static, so they outlast a lobby scene.
 */
#include "net/MatchMaker.h"

#include "economy/Settings.h"
#include "engine/core/ApplicationLifecycle.h"
#include "engine/core/Guard.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/net/NetworkManager.h"
#include "net/DiscoveryConfig.h"
#include "net/GameNetworkLobbyManager.h"
#include "net/Network.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

// The string is built on the first call, so it is ready whatever the order in which other files'
// statics are initialised. Getter and setter share it through the mutable reference.
std::string& ServiceAddress() {
  static std::string url = MatchMaker::kDefaultServiceUrl;
  return url;
}

// A key without a text gives an empty string, so the steps that report it carry on.
std::string Text(Localization::Keys key) {
  return Localization::GetString(key).value_or("");
}

int& GamePort() {
  static int port = MatchMaker::kDefaultPort;
  return port;
}

}  // namespace

bool MatchMaker::retryConnection = false;
int MatchMaker::retryCount = 1;

MatchMaker* MatchMaker::Instance() {
  return engine::InstanceSlot<MatchMaker>::Get();
}
int MatchMaker::Port() {
  return GamePort();
}
const std::string& MatchMaker::ServiceUrl() {
  return ServiceAddress();
}
void MatchMaker::SetServiceUrl(std::string url) {
  ServiceAddress() = std::move(url);
}
void MatchMaker::SetPort(int port) {
  GamePort() = port;
}

void MatchMaker::Awake() {
  engine::InstanceSlot<MatchMaker>::Publish(*this);
  // The handler captures this, so the connection is kept in a member and OnDestroy resets it.
  pauseChanged_ = engine::ScopedConnection<bool>(
      World().AddSystem<engine::ApplicationLifecycle>().PauseChanged(), [this](bool paused) {
        if (paused)
          OnApplicationPaused();
      });
}

// A match cannot wait while the device is away (the other side would be left hanging): the
// networking ends and the player comes back to the main menu. Coming back does nothing more.
void MatchMaker::OnApplicationPaused() {
  engine::Log::Info("MatchMaker: the application went to the background; leaving for the main menu.");
  GameNetworkLobbyManager::Shutdown();
  // A runtime without a registered main menu still has its networking shut down; only the scene
  // change is left out.
  if (World().Scenes().Has(SceneNames::kMainMenu))
    World().Scenes().LoadScene(SceneNames::kMainMenu);
}

void MatchMaker::Start() {
  // With retryConnection set, a count of 1 becomes 2; without it the count returns to 1. The flag
  // is cleared right after, so one request to retry serves one lobby.
  retryCount = retryConnection ? retryCount + 1 : 1;
  retryConnection = false;
  if (startByMode)
    StartRoutine(StartByMode());
}

engine::Routine MatchMaker::StartByMode() {
  co_await engine::WaitSeconds(kStartDelaySeconds);
  // The mode is read after the delay, so a change made during that second still decides what
  // starts.
  switch (GameManager::Instance()->Mode()) {
    case GameMode::SinglePlayer:
    case GameMode::FakeOnline:
    case GameMode::Tutorial:
      StartSinglePlayer();
      break;
    case GameMode::Online:
      StartMatchMaker();
      break;
    // The player chooses to host or to join.
    case GameMode::Lan:
      break;
  }
}

bool MatchMaker::StartSinglePlayer() {
  return GameNetworkLobbyManager::StartSingleDeviceHost();
}

// Every address: each announcement names the address of the network it went out on, and a
// guest on any of them (or a script on this machine, through loopback) must reach the host.
std::string MatchMaker::HostBindAddress() {
  return "0.0.0.0";
}

// An override address replaces the whole per-network list with one announcement that names
// LocalIpAddress. Otherwise two broadcast networks give two entries, each payload naming its own
// network's address, and no network gives an empty list.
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
  // The cast keeps the low 16 bits, so the port must lie within 0 to 65535: 65537 would turn into
  // 1.
  if (!GameNetworkLobbyManager::StartHost(HostBindAddress(), static_cast<std::uint16_t>(Port()), 2))
    return false;
  discovery_ = std::make_unique<engine::NetworkDiscovery>(DiscoveryConfig::Settings());
  std::string error;
  if (!discovery_->StartAsBroadcaster(Announcements(Settings::Data().PlayerName), error)) {
    engine::Log::Warning("MatchMaker cannot announce the match: " + error);
    // The host is already running, so the result stays true; without a discovery object Update has
    // nothing to drive.
    discovery_.reset();
    return true;
  }
  broadcastActive_ = true;
  engine::Log::Info("MatchMaker broadcast started");
  return true;
}

// Ends the announcements only and leaves the host running. A repeated call just logs.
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
  if (broadcastActive_ && discovery_)
    discovery_->Update(World().WallClock().Now());
}

double MatchMaker::Now() const {
  return World().WallClock().Now();
}

void MatchMaker::Report(const std::string& text) {
  engine::Log::Info("MatchMaker: " + text);
  // The second value is the signal's error flag; status texts go out with false.
  matchMakerProgress_.Emit(text, false);
}

void MatchMaker::StartMatchMaker() {
  // Without a network manager nothing is reported or requested, and no fallback timer starts.
  if (!engine::NetworkManager::Of(World()))
    return;
  std::string starting = Text(Localization::Keys::MatchMaker_Starting);
  // Only the first "{0}" is replaced, and its length is the 3 passed here: "Try {0}" with a count
  // of 2 reads "Try 2". A text without the placeholder is shown unchanged.
  if (const auto at = starting.find("{0}"); at != std::string::npos)
    starting.replace(at, 3, std::to_string(retryCount));
  Report(starting);
  Report(Text(Localization::Keys::MatchMaker_Searching));
  engine::MatchmakingClient(ServiceUrl())
      .ListMatches(0, 1, "", engine::Guard(this, &MatchMaker::OnMatchList));
}

void MatchMaker::OnMatchList(bool success, const std::string& extendedInfo,
                             const std::vector<engine::MatchmakingMatch>& matches) {
  if (!success)
    engine::Log::Warning("MatchMaker: the match list failed: " + extendedInfo);
  // A failed list is treated like an empty one: both go on to CreateMatch.
  if (success && !matches.empty()) {
    // The sound and the "found" text are skipped when nobody is connected to the progress signal;
    // joining goes ahead either way.
    if (matchMakerProgress_.ConnectionCount() > 0) {
      if (AudioManager* audio = AudioManager::Instance())
        audio->PlayServerFound();
      Report(Text(Localization::Keys::MatchMaker_MatchFound));
    }
    Report(Text(Localization::Keys::MatchMaker_ConnectingToMatch));
    engine::MatchmakingClient(ServiceUrl())
        .JoinMatch(matches.front().id, engine::Guard(this, &MatchMaker::OnMatchJoined));
    return;
  }
  CreateMatch();
}

void MatchMaker::OnMatchJoined(bool success, const std::string& extendedInfo,
                               const engine::MatchmakingSeat& seat) {
  if (!success) {
    // Someone else took the seat first (or the match ended meanwhile): host one instead.
    engine::Log::Warning("MatchMaker: joining the match failed: " + extendedInfo);
    CreateMatch();
    return;
  }
  engine::Log::Info("MatchMaker: joined match " + seat.match.id + "; connecting through the relay");
  if (!GameNetworkLobbyManager::StartRelayClient(seat)) {
    engine::Log::Error("MatchMaker: the relay cannot be dialled; playing the computer instead.");
    // Zero seconds makes the deadline the current time, so the wait is over at its first check and
    // the usual fallback path runs.
    StartRoutine(WaitThenPlayComputer(0));
    return;
  }
  StartRoutine(AwaitHostAtRelay(seat));
}

// The seat is taken by value because the routine outlives the callback, whose seat is only a
// reference.
engine::Routine MatchMaker::AwaitHostAtRelay(engine::MatchmakingSeat seat) {
  const double until = Now() + kHostAnswerSeconds;
  co_await engine::WaitUntil([this, until] {
    const engine::NetworkManager* network = engine::NetworkManager::Of(World());
    return !network || !network->IsActive() || network->IsConnected() || Now() >= until;
  });
  // The manager is looked up again after the wait, since it may have gone meanwhile. Only a
  // network that is still active but unconnected gets past the next check; a connected or closed
  // one needs no new attempt.
  const engine::NetworkManager* network = engine::NetworkManager::Of(World());
  if (!network || !network->IsActive() || network->IsConnected())
    co_return;
  engine::Log::Warning("MatchMaker: the host of match " + seat.match.id +
                       " did not answer at the relay within " +
                       std::to_string(static_cast<int>(kHostAnswerSeconds)) +
                       " s; the seat is given up and match making starts again");
  engine::MatchmakingClient(ServiceUrl()).Leave(seat.match.id, seat.token, nullptr);
  GameNetworkLobbyManager::Shutdown();
  // Start counts only new lobbies, so a retry within the same lobby is counted here, before
  // StartMatchMaker puts the number in its text.
  ++retryCount;
  StartMatchMaker();
}

// The fallback timer starts without waiting for the service's answer, so a refused or unanswered
// request still ends in a computer match.
void MatchMaker::CreateMatch() {
  Report(Text(Localization::Keys::MatchMaker_NoAvailableMatchies));
  Report(Text(Localization::Keys::MatchMaker_CreatingMatch));
  engine::MatchmakingClient(ServiceUrl())
      .CreateMatch(kMatchName, kMatchSize, engine::Guard(this, &MatchMaker::OnMatchCreated));
  Report(Text(Localization::Keys::MatchMaker_WaitingForPlayer));
  // The upper bound is not itself drawn, so 59 + 1 = 60 is passed to make 59 the longest wait.
  fallbackSeconds_ = engine::Random::Range(kFallbackMinSeconds, kFallbackMaxSeconds + 1);
  StartRoutine(WaitThenPlayComputer(fallbackSeconds_));
}

void MatchMaker::OnMatchCreated(bool success, const std::string& extendedInfo,
                                const engine::MatchmakingSeat& seat) {
  // An answer that arrives after the fallback must not start a relay host over the running
  // computer match.
  if (fellBack_)
    return;
  if (!success) {
    // Nobody can join a match that was never listed; the wait goes on and ends with the computer.
    engine::Log::Warning("MatchMaker: creating the match failed: " + extendedInfo);
    return;
  }
  if (!GameNetworkLobbyManager::StartRelayHost(seat)) {
    engine::Log::Error("MatchMaker: the relay cannot be dialled; waiting for the computer match.");
    return;
  }
  engine::Log::Info("MatchMaker: hosting match " + seat.match.id + " through the relay");
  // Stored before the routine starts, because KeepSeatAlive loops only while a seat is held. The
  // fallback needs its id and token to leave the match.
  hostedSeat_ = seat;
  StartRoutine(KeepSeatAlive());
}

engine::Routine MatchMaker::KeepSeatAlive() {
  double next = Now() + kKeepAliveSeconds;
  while (hostedSeat_) {
    co_await engine::WaitUntil([this, next] { return Now() >= next; });
    // Counted from the actual wake-up, so a late one causes no burst: due at 10 s but woken at 13
    // s, the next is due at 23 s.
    next = Now() + kKeepAliveSeconds;
    // The fallback may have given the seat up during the wait, so it is checked again before its
    // id and token are used.
    if (hostedSeat_)
      engine::MatchmakingClient(ServiceUrl()).KeepAlive(hostedSeat_->match.id, hostedSeat_->token, nullptr);
  }
}

engine::Routine MatchMaker::WaitThenPlayComputer(int seconds) {
  const double until = Now() + seconds;
  co_await engine::WaitUntil([this, until] { return Now() >= until; });
  // The routine ends with the lobby scene, so the lobby is still open; a guest that has arrived
  // is about to start the match.
  if (GameNetworkLobbyManager::RemotePlayersReady() > 0)
    co_return;
  engine::Log::Info("MatchMaker: nobody came; the computer plays instead");
  if (hostedSeat_) {
    engine::MatchmakingClient(ServiceUrl()).Leave(hostedSeat_->match.id, hostedSeat_->token, nullptr);
    // Clearing the seat also ends KeepSeatAlive at its next check.
    hostedSeat_.reset();
  }
  GameNetworkLobbyManager::Shutdown();
  fellBack_ = true;
  GameManager::Instance()->StartFakeMP();
  StartSinglePlayer();
}

void MatchMaker::OnDestroy() {
  pauseChanged_.Reset();
  discovery_.reset();
  broadcastActive_ = false;
  engine::InstanceSlot<MatchMaker>::Withdraw(*this);
}

}  // namespace bocce
