#pragma once

#include <functional>
#include <string>

#include "engine/net/NetworkDiscoverySettings.h"

namespace bocce {

// What the host's announcer and the joiner's listener share: the discovery service's settings,
// where announcements go, and the clock that paces them.
class DiscoveryConfig {
 public:
  static engine::NetworkDiscoverySettings& Settings();
  // Empty (the default): announce on every network of the device, each to its own broadcast
  // address. Otherwise one announcement to this address only (tests use 127.255.255.255).
  static std::string& BroadcastAddressOverride();
  // Real seconds; the wall clock unless a test drives it.
  static double Now();
  static void SetClock(std::function<double()> clock);
  static void ResetForTesting();

  DiscoveryConfig() = delete;
};

}  // namespace bocce
