/*
 * Keeps the discovery settings in function-local statics, built on first use and handed out by
 * reference, so that one caller's change reaches all the others.
 */
#include "net/DiscoveryConfig.h"

namespace bocce {

engine::NetworkDiscoverySettings& DiscoveryConfig::Settings() {
  static engine::NetworkDiscoverySettings settings;
  return settings;
}

std::string& DiscoveryConfig::BroadcastAddressOverride() {
  static std::string address;
  return address;
}

void DiscoveryConfig::ResetForTesting() {
  Settings() = engine::NetworkDiscoverySettings{};
  BroadcastAddressOverride().clear();
}

}  // namespace bocce
