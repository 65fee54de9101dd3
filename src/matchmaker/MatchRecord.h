#pragma once

#include <cstdint>
#include <string>

namespace matchmaker {

// One listed match as the service keeps it. `instance` names the service instance whose relay
// carries the match; `relayHost` and `relayPort` are where that relay is reached.
struct MatchRecord {
  std::string id;
  std::string name;
  int size = 2;
  int players = 1;
  std::string instance;
  std::string relayHost;
  std::uint16_t relayPort = 0;
};

// The seat a token digest stands for, and what the relay needs to list its match again.
struct SeatRecord {
  std::string matchId;
  int seat = 0;  // 0 the host, 1 the guest
  std::string instance;
  std::string name;
  std::string relayHost;
  std::uint16_t relayPort = 0;
};

}  // namespace matchmaker
