#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/net/DisconnectReason.h"
#include "engine/net/NetIds.h"
#include "match/Player.h"
#include "net/LanHostAnnouncement.h"

namespace engine {
class NetworkManager;
class Runtime;
}  // namespace engine

namespace bocce {

class MatchMaker;
class NetworkDiscoveryClient;

// A match started from the command line: sets the game's mode and map, starts the replication
// layer (a one-player host, a LAN host that announces itself and waits for its guest, or a LAN
// guest that joins a given address or the first host it hears), orders the match scene, and
// reports each round and the winner on `out`. The host and the guest start, announce, listen
// and join through the same MatchMaker and NetworkDiscoveryClient the lobby's buttons use. Online,
// the MatchMaker lists the service's matches and joins one or hosts one, as in the lobby. With
// autoplay the run ends a few seconds after the match is decided; a connection lost before that
// goes back to the main menu as in the lobby's path, and the run then ends with exit code 1.
class MatchRunner {
 public:
  // Game seconds the end-of-game panel stays up before an autoplayed run ends.
  static constexpr double kEndLingerSeconds = 3.0;
  // Real seconds a guest keeps trying to reach its host (both may be started together).
  static constexpr double kJoinSeconds = 30.0;
  // Real seconds a host waits for its guest.
  static constexpr double kHostWaitSeconds = 120.0;
  // Real seconds an autoplayed host waits, after the match, for its guest to leave.
  static constexpr double kGuestLeaveSeconds = 10.0;

  // The waits above are measured on the runtime's wall clock (tests drive a manual one).
  MatchRunner(const AppOptions& options, engine::Runtime& runtime, std::FILE* out);
  ~MatchRunner();
  MatchRunner(const MatchRunner&) = delete;
  MatchRunner& operator=(const MatchRunner&) = delete;

  // The report of one round ("round N: ..."), and of the winner when it decided the match, as this
  // runner prints them; the sides are "player"/"computer" in single player, else "host"/"guest".
  static void PrintRound(std::FILE* out, const Player::RoundReport& report, bool singlePlayer);

  // False (with a message on stderr) when the match cannot begin.
  bool Start();
  // After every frame: the exit code once the run is over.
  std::optional<int> AfterFrame();
  // The match has a winner.
  bool Decided() const { return decided_; }

 private:
  bool StartNetwork();
  void ListenTo(NetworkDiscoveryClient& listener, std::function<void(const LanHostAnnouncement&)> onFound);
  void StopListening();
  bool TryJoin();
  void OnServerFound(const LanHostAnnouncement& server);
  void OnRound(const Player::RoundReport& report);
  static std::string SideName(BallOwner side, bool singlePlayer);
  double RealNow() const;

  const AppOptions& options_;
  engine::Runtime& runtime_;
  engine::NetworkManager* network_ = nullptr;
  std::FILE* out_;
  bool sceneOrdered_ = false;
  bool joined_ = false;   // a guest reached its host (it no longer retries)
  bool playing_ = false;  // the match scene has been loaded here
  bool decided_ = false;
  double decidedAt_ = 0.0;
  double decidedRealAt_ = 0.0;
  double startedAt_ = 0.0;
  double nextJoinAttempt_ = 0.0;
  bool lost_ = false;
  std::string joinAddress_;  // given, or heard
  bool left_ = false;
  engine::ScopedConnection<const Player::RoundReport&> rounds_;
  engine::ScopedConnection<> leftMatch_;
  engine::ScopedConnection<> restarted_;
  engine::ScopedConnection<> bothReady_;
  engine::ScopedConnection<engine::DisconnectReason> connectionEnded_;
  engine::Ref<NetworkDiscoveryClient> listener_;
  engine::ScopedConnection<const LanHostAnnouncement&> serverFound_;
  engine::Ref<MatchMaker> online_;  // the online match maker, until the match scene replaces it
  bool playsComputer_ = false;      // online, nobody came: the computer plays the guest's side
  int disconnectedFrames_ = 0;
};

}  // namespace bocce
