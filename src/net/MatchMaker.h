#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/net/NetworkDiscovery.h"
#include "engine/services/MatchmakingClient.h"
#include "net/LanHostAnnouncement.h"

namespace bocce {

// The hosting side of "LobbyScene": starts the one-player host of single player and the
// tutorial, or the LAN host of a two-device match and its announcements, or runs online match
// making: it lists the service's matches and joins the first, or creates one and waits for a
// guest, falling back to a match against the computer (presented as online) when nobody comes
// within 25 to 59 seconds. Both online seats play through the service's relay.
//
// A device on several networks announces on each of them, each announcement naming the address
// the device has on that network (so a listener is always sent to an address it can reach), and
// its host listens on every address.
class MatchMaker : public engine::Component {
 public:
  using ServerData = LanHostAnnouncement;

  static constexpr int kDefaultPort = 55000;
  // Seconds after the lobby opens before a one-player host starts.
  static constexpr double kStartDelaySeconds = 1.0;

  static MatchMaker* Instance();
  // The game server's port: 55000 unless the command line chose another.
  static int Port();
  static void SetPort(int port);

  // Counts the attempts of online match making; a lobby that starts again after a failed attempt
  // sets retryConnection first.
  static bool retryConnection;
  static int retryCount;

  // Where the match-making service answers (the services.json value "matchmakerUrl", or the
  // command line's --matchmaker).
  static constexpr const char* kDefaultServiceUrl = engine::MatchmakingApi::kDefaultServiceUrl;
  static const std::string& ServiceUrl();
  static void SetServiceUrl(std::string url);
  // The name and size of the matches this game creates on the service.
  static constexpr const char* kMatchName = "Bocce";
  static constexpr int kMatchSize = engine::MatchmakingApi::kMatchSize;
  // The wait for a guest before the computer plays instead, in whole seconds from min to max.
  static constexpr int kFallbackMinSeconds = 25;
  static constexpr int kFallbackMaxSeconds = 59;
  // A waiting host's keep-alives to the service (its records live 30 s without one).
  static constexpr double kKeepAliveSeconds = 10.0;
  // A guest whose seat's host is not at the relay after this many seconds gives the seat up and
  // starts match making again: a host that died stays listed until its record expires (30 s),
  // and a living one is at the relay already when its guest dials in.
  static constexpr double kHostAnswerSeconds = 6.0;

  // Off for a scene that starts its host another way (the command line's matches).
  bool startByMode = true;

  // Raised with each status text of online match making (text, error).
  engine::Signal<const std::string&, bool>& MatchMakerProgress() { return matchMakerProgress_; }
  bool BroadcastActive() const { return broadcastActive_; }

  // The LAN host: starts hosting for two players and announces. False when the host cannot
  // start (announcing failing alone is logged and hosting goes on: a guest may still join by
  // address).
  bool StartHost();
  bool StartSinglePlayer();
  void StopBroadcast();

  // Online match making. The fallback wait is measured on the runtime's wall clock: the wait is
  // for a person, whatever the game's pace.
  void StartMatchMaker();
  void OnMatchList(bool success, const std::string& extendedInfo,
                   const std::vector<engine::MatchmakingMatch>& matches);
  void OnMatchJoined(bool success, const std::string& extendedInfo, const engine::MatchmakingSeat& seat);
  // The drawn wait (0 until one is drawn), and whether the computer match was started.
  int FallbackSeconds() const { return fallbackSeconds_; }
  bool FellBack() const { return fellBack_; }

  // The announcements StartHost sends, one per network (see the class comment).
  static std::vector<engine::NetworkDiscovery::Announcement> Announcements(const std::string& playerName);
  // The address the LAN host listens on.
  static std::string HostBindAddress();

  void Awake() override;
  void Start() override;
  void Update() override;
  // Going to the background (see engine::ApplicationLifecycle) shuts the networking down and
  // loads "MainMenuScene".
  void OnDestroy() override;

 private:
  engine::Routine StartByMode();
  void OnApplicationPaused();
  void Report(const std::string& text);
  void CreateMatch();
  void OnMatchCreated(bool success, const std::string& extendedInfo, const engine::MatchmakingSeat& seat);
  engine::Routine WaitThenPlayComputer(int seconds);
  engine::Routine KeepSeatAlive();
  engine::Routine AwaitHostAtRelay(engine::MatchmakingSeat seat);
  double Now() const;

  engine::Signal<const std::string&, bool> matchMakerProgress_;
  std::unique_ptr<engine::NetworkDiscovery> discovery_;
  bool broadcastActive_ = false;
  engine::ScopedConnection<bool> pauseChanged_;
  std::optional<engine::MatchmakingSeat> hostedSeat_;
  int fallbackSeconds_ = 0;
  bool fellBack_ = false;
};

}  // namespace bocce
