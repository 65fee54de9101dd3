#include "app/MatchRunner.h"

#include <chrono>

#include "economy/GraphicsQualityLink.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetHostOptions.h"
#include "engine/net/NetworkManager.h"
#include "match/Autoplay.h"
#include "match/MapTemplates.h"
#include "match/MatchNetwork.h"
#include "scenes/match/MatchScene.h"
#include "services/AudioManagerMusic.h"
#include "services/GameManager.h"
#include "services/Localization.h"

namespace bocce {

MatchRunner::MatchRunner(const AppOptions& options, engine::Runtime& runtime, std::FILE* out,
                         std::function<double()> realClock)
    : options_(options), runtime_(runtime), out_(out), realClock_(std::move(realClock)) {}

// Wall-clock seconds: a headless run's frames are not paced, so its clock says nothing of how
// long a peer has really been waited for.
double MatchRunner::RealNow() const {
  if (realClock_) return realClock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool MatchRunner::Start() {
  Settings::Load();
  GraphicsQualityLink::Install(runtime_);
  Localization::Load();
  GameManager* gm = GameManager::Instance();
  if (options_.match == MatchMode::SinglePlayer) {
    if (!gm->StartSP(options_.difficulty)) return false;
  } else {
    gm->StartLocalMP();
  }
  gm->SetCurrentBocceMapTemplate(MapTemplates::kMaps[static_cast<std::size_t>(options_.map)].templateName);
  Autoplay::SetEnabled(options_.autoplay);
  if (!options_.autoplayRestarts.empty()) Autoplay::SetRestarts(*Autoplay::ParseRestarts(options_.autoplayRestarts));
  network_ = &engine::NetworkManager::Install(runtime_);
  network_->SetSceneLoadDelay(options_.sceneLoadDelay);
  MatchNetwork::Register(runtime_, *network_);
  MatchScene::Register(runtime_);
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
  disconnected_ = engine::ScopedConnection<engine::ConnectionId, engine::DisconnectReason>(
      network_->Disconnected(), [this](engine::ConnectionId, engine::DisconnectReason reason) {
    if (decided_ || left_) return;
    // A guest that cannot reach its host yet keeps trying (see TryJoin).
    if (options_.match == MatchMode::LanJoin && reason == engine::DisconnectReason::ConnectFailed && !sceneOrdered_)
      return;
    std::fprintf(stderr, "bocce: the connection ended before the match did (%s)\n",
                 std::string(engine::DisconnectReasonName(reason)).c_str());
    lost_ = true;
  });
  startedAt_ = RealNow();
  return StartNetwork();
}

bool MatchRunner::StartNetwork() {
  switch (*options_.match) {
    case MatchMode::SinglePlayer:
      if (!network_->StartLocalHost()) return false;
      sceneOrdered_ = network_->ChangeScene(MatchScene::kName);
      return sceneOrdered_;
    case MatchMode::LanHost: {
      engine::NetHostOptions host;
      host.port = options_.port;
      host.maxPlayers = 2;
      if (!network_->StartHost(host)) {
        std::fprintf(stderr, "bocce: cannot host on port %u\n", options_.port);
        return false;
      }
      std::fprintf(out_, "hosting on port %u, waiting for a player\n", options_.port);
      std::fflush(out_);
      return true;
    }
    case MatchMode::LanJoin:
      return TryJoin();
  }
  return false;
}

bool MatchRunner::TryJoin() {
  nextJoinAttempt_ = RealNow() + 1.0;
  if (network_->StartClient(options_.joinAddress, options_.port)) return true;
  std::fprintf(stderr, "bocce: cannot join %s:%u\n", options_.joinAddress.c_str(), options_.port);
  return false;
}

std::optional<int> MatchRunner::AfterFrame() {
  if (left_) return 0;
  if (lost_) return 1;
  if (options_.match == MatchMode::LanHost && !sceneOrdered_) {
    // The match begins once the guest has joined and has its player.
    for (engine::ConnectionId id : network_->Connections()) {
      if (network_->IsReady(id) && network_->PlayerOf(id)) {
        sceneOrdered_ = network_->ChangeScene(MatchScene::kName);
        if (!sceneOrdered_) return 1;
      }
    }
    if (!sceneOrdered_ && RealNow() - startedAt_ > kHostWaitSeconds) {
      std::fputs("bocce: nobody joined the match\n", stderr);
      return 1;
    }
  }
  if (options_.match == MatchMode::LanJoin && !joined_) {
    // Each failed attempt ends the client (its connect-failed hang-up); a new one starts a
    // second later, until the host answers or the time is up, even in the middle of an attempt.
    if (network_->IsConnected()) {
      joined_ = true;
    } else if (RealNow() - startedAt_ > kJoinSeconds) {
      network_->Stop();
      std::fprintf(stderr, "bocce: could not reach %s:%u in %.0f s; giving up\n", options_.joinAddress.c_str(),
                   options_.port, kJoinSeconds);
      return 1;
    } else if (!network_->IsActive() && RealNow() >= nextJoinAttempt_ && !TryJoin()) {
      return 1;
    }
  }
  if (decided_ && options_.autoplay && runtime_.Clock().GameTime() - decidedAt_ >= kEndLingerSeconds) {
    // A host that hung up at once could cut its last calls off from a guest that runs behind
    // it (two unpaced runs go at different speeds): it waits for the guest to finish and leave.
    const bool guestStays = options_.match == MatchMode::LanHost && !network_->Connections().empty();
    if (!guestStays || RealNow() - decidedRealAt_ > kGuestLeaveSeconds) return 0;
  }
  // After the match, the end-of-game panel's way out closes the connection: the run is over.
  if (decided_ && !network_->IsActive()) return 0;
  return std::nullopt;
}

std::string MatchRunner::SideName(BallOwner side, bool singlePlayer) {
  if (side == BallOwner::Server) return singlePlayer ? "player" : "host";
  return singlePlayer ? "computer" : "guest";
}

void MatchRunner::PrintRound(std::FILE* out, const Player::RoundReport& report, bool singlePlayer) {
  std::fprintf(out, "round %d: %s %d, %s %d, score %d:%d\n", report.round, SideName(BallOwner::Server, singlePlayer).c_str(),
               report.pointsServer, SideName(BallOwner::Client, singlePlayer).c_str(), report.pointsClient,
               report.totalServer, report.totalClient);
  if (report.winner != BallOwner::None) {
    std::fprintf(out, "winner: %s, final score %d:%d\n", SideName(report.winner, singlePlayer).c_str(),
                 report.totalServer, report.totalClient);
  }
  std::fflush(out);
}

void MatchRunner::OnRound(const Player::RoundReport& report) {
  PrintRound(out_, report, options_.match == MatchMode::SinglePlayer);
  if (report.winner != BallOwner::None) {
    decided_ = true;
    decidedAt_ = runtime_.Clock().GameTime();
    decidedRealAt_ = RealNow();
  }
}

}  // namespace bocce
