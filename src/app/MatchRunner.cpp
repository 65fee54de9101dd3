#include "app/MatchRunner.h"

#include "app/GameScenes.h"
#include "economy/GraphicsQualityLink.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetHostOptions.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/Text.h"
#include "match/Autoplay.h"
#include "match/MapTemplates.h"
#include "match/MatchNetwork.h"
#include "net/GameNetworkLobbyManager.h"
#include "net/MatchMaker.h"
#include "net/NetworkDiscoveryClient.h"
#include "scenes/match/MatchScene.h"
#include "services/AudioManagerMusic.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "services/SceneNames.h"
#include "services/UiScaleSetting.h"

namespace bocce {

MatchRunner::MatchRunner(const AppOptions& options, engine::Runtime& runtime, std::FILE* out)
    : options_(options), runtime_(runtime), out_(out) {}

// Wall-clock seconds: a headless run's frames are not paced, so its clock says nothing of how
// long a peer has really been waited for.
double MatchRunner::RealNow() const {
  return runtime_.WallClock().Now();
}

bool MatchRunner::Start() {
  Settings::Load();
  UiScaleSetting::Load(runtime_);
  GraphicsQualityLink::Install(runtime_);
  Localization::Load();
  GameManager* gm = GameManager::Instance();
  if (options_.match == MatchMode::SinglePlayer) {
    if (!gm->StartSP(options_.difficulty))
      return false;
  } else if (options_.match == MatchMode::Online) {
    gm->StartGlobalMP();
  } else {
    gm->StartLocalMP();
  }
  gm->SetCurrentBocceMapTemplate(MapTemplates::kMaps[static_cast<std::size_t>(options_.map)].templateName);
  Autoplay::SetEnabled(options_.autoplay);
  if (!options_.autoplayRestarts.empty())
    Autoplay::SetRestarts(*Autoplay::ParseRestarts(options_.autoplayRestarts));
  network_ = &engine::NetworkManager::Install(runtime_);
  network_->SetSceneLoadDelay(options_.sceneLoadDelay);
  // Every scene, so that a lost connection can go back to the main menu as in the lobby's path.
  GameScenes::Register(runtime_);
  // The music follows the scenes from here on (it lives for the whole run).
  AudioManagerMusic::Instance();
  rounds_ = engine::ScopedConnection<const Player::RoundReport&>(
      Player::Events().roundScored, [this](const Player::RoundReport& report) { OnRound(report); });
  bothReady_ = engine::ScopedConnection<>(Player::Events().bothReady, [this] {
    std::fputs("both sides ready\n", out_);
    std::fflush(out_);
  });
  restarted_ = engine::ScopedConnection<>(Player::Events().restarted, [this] {
    std::fputs("match restarted\n", out_);
    std::fflush(out_);
  });
  // Until there is a main menu to go back to, leaving the match ends the run.
  leftMatch_ = engine::ScopedConnection<>(Player::Events().left, [this] {
    left_ = true;
    std::fputs("left the match\n", out_);
    std::fflush(out_);
  });
  GameNetworkLobbyManager& lobby = GameNetworkLobbyManager::Install(runtime_);
  // A guest started together with its host retries until the host is up (see TryJoin).
  lobby.returnOnConnectFailure = false;
  connectionEnded_ = engine::ScopedConnection<engine::DisconnectReason>(
      lobby.ConnectionEnded(), [this](engine::DisconnectReason reason) {
        if (decided_ || left_)
          return;
        std::fprintf(stderr, "bocce: the connection ended before the match did (%s)\n",
                     std::string(engine::DisconnectReasonName(reason)).c_str());
        lost_ = true;
      });
  MatchMaker::SetPort(options_.port);
  startedAt_ = RealNow();
  return StartNetwork();
}

MatchRunner::~MatchRunner() {
  StopListening();
}

void MatchRunner::ListenTo(NetworkDiscoveryClient& listener,
                           std::function<void(const LanHostAnnouncement&)> onFound) {
  listener_ = engine::Ref<NetworkDiscoveryClient>(listener);
  serverFound_ =
      engine::ScopedConnection<const LanHostAnnouncement&>(listener.ServerFound(), std::move(onFound));
}

// The listener lives in a scene and goes with it (a lost connection loads the main menu): its
// signal is then gone too, and there is nothing left to disconnect from.
void MatchRunner::StopListening() {
  if (listener_)
    serverFound_.Reset();
  else
    serverFound_.Release();
  listener_.Reset();
}

bool MatchRunner::StartNetwork() {
  switch (*options_.match) {
    case MatchMode::SinglePlayer:
      if (!network_->StartSingleDeviceHost())
        return false;
      sceneOrdered_ = network_->ChangeScene(MatchScene::kName);
      return sceneOrdered_;
    case MatchMode::LanHost: {
      // The host listens too, as in the lobby, and so hears (and skips) its own announcements.
      engine::SceneObject& object = runtime_.CreateObject("MatchMaker");
      MatchMaker& matchMaker = object.AddComponent<MatchMaker>();
      matchMaker.startByMode = false;
      NetworkDiscoveryClient& listener = object.AddComponent<NetworkDiscoveryClient>();
      // It must never hear itself; a script watches for this line.
      ListenTo(listener, [this](const LanHostAnnouncement& server) {
        std::fprintf(out_, "the host heard a host: %s at %s:%d\n", server.PlayerName.c_str(),
                     server.Ip.c_str(), server.Port);
        std::fflush(out_);
      });
      if (!matchMaker.StartHost()) {
        std::fprintf(stderr, "bocce: cannot host on port %u\n", options_.port);
        return false;
      }
      std::fprintf(out_, "hosting on port %u, waiting for a player\n", options_.port);
      std::fflush(out_);
      return true;
    }
    case MatchMode::Online: {
      engine::SceneObject& object = runtime_.CreateObject("MatchMaker");
      MatchMaker& matchMaker = object.AddComponent<MatchMaker>();
      matchMaker.startByMode = false;
      online_ = engine::Ref<MatchMaker>(matchMaker);
      // Not a scoped connection: the signal goes with the match maker when the match scene loads,
      // long before this runner ends.
      matchMaker.MatchMakerProgress().Connect([this](const std::string& text, bool) {
        std::fprintf(out_, "matchmaker: %s\n", text.c_str());
        std::fflush(out_);
      });
      std::fprintf(out_, "looking for an online match at %s\n", MatchMaker::ServiceUrl().c_str());
      std::fflush(out_);
      matchMaker.StartMatchMaker();
      return true;
    }
    case MatchMode::LanJoin:
      if (!options_.joinAddress.empty()) {
        joinAddress_ = options_.joinAddress;
        return TryJoin();
      }
      {
        NetworkDiscoveryClient& listener =
            runtime_.CreateObject("NetworkDiscoveryClient").AddComponent<NetworkDiscoveryClient>();
        ListenTo(listener, [this](const LanHostAnnouncement& server) { OnServerFound(server); });
        std::fputs("listening for a host\n", out_);
        std::fflush(out_);
      }
      return true;
  }
  return false;
}

void MatchRunner::OnServerFound(const LanHostAnnouncement& server) {
  if (!joinAddress_.empty())
    return;
  joinAddress_ = server.Ip;
  std::fprintf(out_, "found %s at %s:%d\n", server.PlayerName.c_str(), server.Ip.c_str(), server.Port);
  std::fflush(out_);
  StopListening();
  nextJoinAttempt_ = RealNow() + 1.0;
  // The same step as a tap on the host's entry in the lobby.
  if (!server.JoinServer())
    lost_ = true;
}

bool MatchRunner::TryJoin() {
  nextJoinAttempt_ = RealNow() + 1.0;
  if (network_->StartClient(joinAddress_, options_.port))
    return true;
  std::fprintf(stderr, "bocce: cannot join %s:%u\n", joinAddress_.c_str(), options_.port);
  return false;
}

std::optional<int> MatchRunner::AfterFrame() {
  if (!playing_ && runtime_.Scenes().ActiveScene().name == MatchScene::kName) {
    playing_ = true;
    std::fputs("playing\n", out_);
    std::fflush(out_);
  }
  if (left_)
    return 0;
  if (lost_) {
    // Like the lobby: the networking is down and the main menu is loaded (when there is one).
    // An online match goes through the scene that pays out what was earned.
    const std::string& active = runtime_.Scenes().ActiveScene().name;
    if (active == SceneNames::kDisconnected) {
      // Its controller pays out on its first frame; the run ends once it has.
      if (++disconnectedFrames_ < 3)
        return std::nullopt;
      const engine::SceneObject* points = runtime_.Find("TextPoints");
      const engine::Text* text = points ? points->GetComponent<engine::Text>() : nullptr;
      std::fprintf(out_, "disconnected: paid %s points\n", text ? text->GetText().c_str() : "?");
      std::fflush(out_);
      return 1;
    }
    if (runtime_.Scenes().Has(SceneNames::kMainMenu)) {
      if (active != SceneNames::kMainMenu)
        return std::nullopt;
      std::fputs("back at the main menu\n", out_);
      std::fflush(out_);
    }
    return 1;
  }
  if (options_.match == MatchMode::LanHost && !sceneOrdered_) {
    // The match begins once the guest has joined and has its player.
    for (engine::ConnectionId id : network_->Connections()) {
      if (network_->IsReady(id) && network_->PlayerOf(id)) {
        sceneOrdered_ = network_->ChangeScene(MatchScene::kName);
        if (!sceneOrdered_)
          return 1;
      }
    }
    if (!sceneOrdered_ && RealNow() - startedAt_ > kHostWaitSeconds) {
      std::fputs("bocce: nobody joined the match\n", stderr);
      return 1;
    }
  }
  if (options_.match == MatchMode::Online && !sceneOrdered_) {
    // The host orders the match once its guest has its player, or once the computer has taken
    // the guest's place; a guest follows its host.
    if (network_->IsServer()) {
      for (engine::ConnectionId id : network_->Connections())
        if (network_->IsReady(id) && network_->PlayerOf(id))
          sceneOrdered_ = true;
      if (!sceneOrdered_ && online_ && online_->FellBack() && network_->LocalPlayer()) {
        playsComputer_ = true;
        sceneOrdered_ = true;
        std::fputs("nobody came: playing the computer\n", out_);
        std::fflush(out_);
      }
      if (sceneOrdered_ && !network_->ChangeScene(MatchScene::kName))
        return 1;
    }
    if (!sceneOrdered_ && !playing_ && RealNow() - startedAt_ > kHostWaitSeconds) {
      std::fputs("bocce: no online match began\n", stderr);
      return 1;
    }
  }
  if (options_.match == MatchMode::LanJoin && !joined_) {
    // Each failed attempt ends the client (its connect-failed hang-up); a new one starts a
    // second later, until the host answers or the time is up, even in the middle of an attempt.
    // Without an address, nothing is tried until a host has been heard.
    if (network_->IsConnected()) {
      joined_ = true;
    } else if (RealNow() - startedAt_ > kJoinSeconds) {
      network_->Stop();
      if (joinAddress_.empty())
        std::fputs("bocce: heard no host on the network\n", stderr);
      else
        std::fprintf(stderr, "bocce: could not reach %s:%u in %.0f s; giving up\n", joinAddress_.c_str(),
                     options_.port, kJoinSeconds);
      return 1;
    } else if (!joinAddress_.empty() && !network_->IsActive() && RealNow() >= nextJoinAttempt_ &&
               !TryJoin()) {
      return 1;
    }
  }
  if (decided_ && (options_.autoplay || options_.replay) &&
      runtime_.Clock().GameTime() - decidedAt_ >= kEndLingerSeconds) {
    // A host that hung up at once could cut its last calls off from a guest that runs behind
    // it (two unpaced runs go at different speeds): it waits for the guest to finish and leave.
    const bool guestStays = (options_.match == MatchMode::LanHost || options_.match == MatchMode::Online) &&
                            network_->IsServer() && !playsComputer_ && !network_->Connections().empty();
    if (!guestStays || RealNow() - decidedRealAt_ > kGuestLeaveSeconds)
      return 0;
  }
  // After the match, the end-of-game panel's way out closes the connection: the run is over.
  if (decided_ && !network_->IsActive())
    return 0;
  return std::nullopt;
}

std::string MatchRunner::SideName(BallOwner side, bool singlePlayer) {
  if (side == BallOwner::Server)
    return singlePlayer ? "player" : "host";
  return singlePlayer ? "computer" : "guest";
}

void MatchRunner::PrintRound(std::FILE* out, const Player::RoundReport& report, bool singlePlayer) {
  std::fprintf(out, "round %d: %s %d, %s %d, score %d:%d\n", report.round,
               SideName(BallOwner::Server, singlePlayer).c_str(), report.pointsServer,
               SideName(BallOwner::Client, singlePlayer).c_str(), report.pointsClient, report.totalServer,
               report.totalClient);
  if (report.winner != BallOwner::None) {
    std::fprintf(out, "winner: %s, final score %d:%d\n", SideName(report.winner, singlePlayer).c_str(),
                 report.totalServer, report.totalClient);
  }
  std::fflush(out);
}

void MatchRunner::OnRound(const Player::RoundReport& report) {
  PrintRound(out_, report, options_.match == MatchMode::SinglePlayer || playsComputer_);
  if (report.winner != BallOwner::None) {
    decided_ = true;
    decidedAt_ = runtime_.Clock().GameTime();
    decidedRealAt_ = RealNow();
  }
}

}  // namespace bocce
