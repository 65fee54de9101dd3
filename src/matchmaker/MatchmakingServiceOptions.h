#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "matchmaker/HttpFront.h"
#include "matchmaker/MatchStore.h"
#include "matchmaker/Relay.h"

namespace matchmaker {

// What one instance of the service is told on its command line.
struct MatchmakingServiceOptions {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 8080;               // HTTP; 0 picks a free one
  std::optional<std::uint16_t> relayPort;  // the relay's UDP port; default port + 1
  std::string relayHost;                   // the relay's address given to games; default the bind address
  std::string instance;           // this instance's name in shared records; default relayHost:relayPort
  std::string redisUrl;           // empty: the list lives in memory
  double matchTtlSeconds = 30;    // a match without keep-alives lives this long
  double requestsPerSecond = 20;  // per client address (0: no cap)
  MatchStore::Caps openMatches;   // matches waiting for a guest, per creator's address and in all
  std::size_t maxRelayConnections = 2048;
  Relay::Limits relayLimits;
  HttpFront::Limits httpLimits;  // deadlines and connection caps of the HTTP side

  // Reads argv; false with `error` for an unknown flag or a bad value. `help` is set by --help.
  static bool Parse(const std::vector<std::string>& args, MatchmakingServiceOptions& options, bool& help,
                    std::string& error);
  static const char* Usage();
};

}  // namespace matchmaker
