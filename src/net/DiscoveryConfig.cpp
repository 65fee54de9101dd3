#include "net/DiscoveryConfig.h"

#include <chrono>

namespace bocce {
namespace {

std::function<double()>& Clock() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

engine::NetworkDiscoverySettings& DiscoveryConfig::Settings() {
  static engine::NetworkDiscoverySettings settings;
  return settings;
}

std::string& DiscoveryConfig::BroadcastAddressOverride() {
  static std::string address;
  return address;
}

// Announcements are a network pace, not a game one: a headless run that races through frames
// must still announce once a second.
double DiscoveryConfig::Now() {
  if (Clock()) return Clock()();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void DiscoveryConfig::SetClock(std::function<double()> clock) { Clock() = std::move(clock); }

void DiscoveryConfig::ResetForTesting() {
  Settings() = engine::NetworkDiscoverySettings{};
  BroadcastAddressOverride().clear();
  Clock() = nullptr;
}

}  // namespace bocce
