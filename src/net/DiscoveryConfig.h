#pragma once

#include <string>

#include "engine/net/NetworkDiscoverySettings.h"

namespace bocce {

// What the host's announcer and the joiner's listener share: the discovery service's settings
// and where announcements go. Both pace announcements by the runtime's wall clock: a network pace,
// not a game one, so that a headless run racing through frames still announces once a second.
class DiscoveryConfig {
 public:
  static engine::NetworkDiscoverySettings& Settings();
  // Empty (the default): announce on every network of the device, each to its own broadcast
  // address. Otherwise one announcement to this address only (tests use 127.255.255.255).
  static std::string& BroadcastAddressOverride();
  static void ResetForTesting();

  DiscoveryConfig() = delete;
};

}  // namespace bocce
