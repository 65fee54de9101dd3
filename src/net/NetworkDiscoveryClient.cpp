/*
 * Listens for LAN hosts and passes on the announcements that hold up. Update drives the discovery
 * object, whose handler leads to OnReceivedBroadcast; that checks each message in turn and emits
 * serverFound_ only at the end. Failed checks go through ReportRefusal, which limits how much is
 * logged, and Update also flushes its summaries.
 */
#include "net/NetworkDiscoveryClient.h"

#include <limits>

#include "engine/core/InstanceSlot.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/services/Analytics.h"
#include "net/DiscoveryConfig.h"
#include "net/MatchMaker.h"
#include "net/Network.h"
#include "services/GameManager.h"

namespace bocce {

NetworkDiscoveryClient* NetworkDiscoveryClient::Instance() {
  return engine::InstanceSlot<NetworkDiscoveryClient>::Get();
}

void NetworkDiscoveryClient::Awake() {
  engine::InstanceSlot<NetworkDiscoveryClient>::Publish(*this);
}

void NetworkDiscoveryClient::Start() {
  // A global multiplayer game gets its matches elsewhere, so it does not listen here on its own.
  if (!GameManager::Instance()->IsGlobalMp())
    StartListening();
}

bool NetworkDiscoveryClient::StartListening() {
  discovery_ = std::make_unique<engine::NetworkDiscovery>(DiscoveryConfig::Settings());
  discovery_->SetHandler(
      [this](const std::string& from, const std::string& data) { OnReceivedBroadcast(from, data); });
  std::string error;
  if (!discovery_->StartAsListener(error)) {
    // broadcastActive_ is set only after a successful start, so it implies a discovery object that
    // StopBroadcast can use.
    discovery_.reset();
    engine::Log::Warning("NetworkDiscoveryClient cannot listen: " + error);
    return false;
  }
  broadcastActive_ = true;
  return true;
}

void NetworkDiscoveryClient::StopBroadcast() {
  if (!broadcastActive_) {
    engine::Log::Info("NetworkDiscoveryClient broadcast already stopped");
    return;
  }
  engine::Log::Info("NetworkDiscoveryClient broadcast stopped");
  broadcastActive_ = false;
  // Not destroyed here: this may run inside the discovery service's own handler.
  discovery_->Stop();
}

void NetworkDiscoveryClient::Update() {
  const double now = World().WallClock().Now();
  // Flushed even when not listening, so refusals counted before a stop are still summed up.
  refusals_.Flush(now);
  if (broadcastActive_ && discovery_)
    discovery_->Update(now);
}

bool NetworkDiscoveryClient::ReportRefusal(const std::string& fromAddress) {
  return refusals_.Note(fromAddress, World().WallClock().Now());
}

void NetworkDiscoveryClient::OnDestroy() {
  // What was only counted is told before the lobby goes.
  refusals_.Flush(std::numeric_limits<double>::infinity());
  discovery_.reset();
  broadcastActive_ = false;
  engine::InstanceSlot<NetworkDiscoveryClient>::Withdraw(*this);
}

void NetworkDiscoveryClient::OnReceivedBroadcast(const std::string& fromAddress, const std::string& data) {
  // Cuts the data at its first NUL for the log; without one, find returns npos and substr takes
  // everything.
  engine::Log::Debug("NetworkDiscoveryClient received from " + fromAddress + ": " +
                     data.substr(0, data.find('\0')));
  std::string error;
  const std::optional<LanHostAnnouncement> parsed = LanHostAnnouncement::FromJson(data, error);
  if (!parsed) {
    // The limit covers the analytics event as well as the log line, so a flood of bad messages
    // does not send an event for each.
    if (!ReportRefusal(fromAddress))
      return;
    engine::Analytics::Event event{
        "Network",
        {{kParseFailureParameter, "Data: " + data.substr(0, data.find('\0')) + " Error: " + error}}};
    engine::Analytics::Service().Send(event);
    engine::Log::Warning("NetworkDiscoveryClient: an announcement from " + fromAddress +
                         " does not parse: " + error);
    return;
  }
  const LanHostAnnouncement& server = *parsed;
  // Tested before the sender check, so the device's own announcements are dropped without counting
  // as refusals.
  if (Network::IsOwnAddress(server.Ip))
    return;  // this device's own announcement
  // The two addresses are compared as text, so they must be written the same way.
  if (server.Ip != fromAddress) {
    if (ReportRefusal(fromAddress))
      engine::Log::Warning("NetworkDiscoveryClient: refused an announcement from " + fromAddress +
                           " that sends players to " + server.Ip);
    return;
  }
  if (server.Port != MatchMaker::Port()) {
    if (ReportRefusal(fromAddress))
      engine::Log::Warning("NetworkDiscoveryClient: refused an announcement from " + fromAddress +
                           " for port " + std::to_string(server.Port));
    return;
  }
  // Length is measured in UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but counts as one
  // unit.
  if (engine::NetworkDiscovery::Utf16Units(server.PlayerName) > LanHostAnnouncement::kMaxPlayerNameUnits) {
    if (ReportRefusal(fromAddress))
      engine::Log::Warning("NetworkDiscoveryClient: refused an announcement from " + fromAddress +
                           " with a name longer than an announcement carries");
    return;
  }
  serverFound_.Emit(server);
}

}  // namespace bocce
