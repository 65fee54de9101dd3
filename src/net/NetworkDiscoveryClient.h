#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/net/NetworkDiscovery.h"
#include "engine/net/RefusalSummary.h"
#include "net/LanHostAnnouncement.h"

namespace bocce {

// The joining side of LAN discovery: listens for hosts' announcements while "LobbyScene" is
// open and raises ServerFound for each acceptable one. The same host is reported at every one
// of its announcements; the lobby's list keeps one entry per host.
//
// An announcement is accepted only when it parses, its name fits what an announcement can
// carry, it comes from the very address it asks players to join, that address is not one of
// this device's own, and it names this game's port. Anything else is logged and dropped, and
// listening goes on. Refusals are reported per sender and interval (engine::RefusalSummary): the
// first few in full, with their analytics event, the rest as one line, so that junk on the
// network cannot fill the disk.
class NetworkDiscoveryClient : public engine::Component {
 public:
  // The parameter of the analytics event "Network" sent when an announcement does not parse.
  static constexpr const char* kParseFailureParameter =
      "NetworkDiscoveryClient_OnReceivedBroadcast_ParseJson";

  static NetworkDiscoveryClient* Instance();

  engine::Signal<const LanHostAnnouncement&>& ServerFound() { return serverFound_; }
  bool BroadcastActive() const { return broadcastActive_; }

  // Starts listening (the scene's start does so unless the game is in online mode).
  bool StartListening();
  void StopBroadcast();

  // The discovery service's handler for each received announcement.
  void OnReceivedBroadcast(const std::string& fromAddress, const std::string& data);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Signal<const LanHostAnnouncement&> serverFound_;
  // True when this refusal is to be reported in full.
  bool ReportRefusal(const std::string& fromAddress);

  std::unique_ptr<engine::NetworkDiscovery> discovery_;
  engine::RefusalSummary refusals_{"NetworkDiscoveryClient: "};
  bool broadcastActive_ = false;
};

}  // namespace bocce
