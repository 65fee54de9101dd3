#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/net/NetworkDiscovery.h"
#include "net/MatchMakerServerData.h"

namespace bocce {

// The hosting side of "LobbyScene": starts the one-player host of single player and the
// tutorial, or the LAN host of a two-device match and its announcements.
//
// A device on several networks announces on each of them, each announcement naming the address
// the device has on that network (so a listener is always sent to an address it can reach), and
// its host listens on every address.
class MatchMaker : public engine::Component {
 public:
  using ServerData = MatchMakerServerData;

  static constexpr int kDefaultPort = 55000;
  // Seconds after the lobby opens before a one-player host starts.
  static constexpr double kStartDelaySeconds = 1.0;

  static MatchMaker* Instance();
  // The game server's port: 55000 unless the command line chose another.
  static int Port();
  static void SetPort(int port);

  // Counts the attempts of online match making; nothing sets retryConnection yet.
  static bool retryConnection;
  static int retryCount;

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

  engine::Signal<const std::string&, bool> matchMakerProgress_;
  std::unique_ptr<engine::NetworkDiscovery> discovery_;
  bool broadcastActive_ = false;
  engine::ScopedConnection<bool> pauseChanged_;
};

}  // namespace bocce
