#pragma once

#include <cstdint>

namespace engine {

// What both ends of LAN discovery must agree on. A datagram whose header carries another key,
// version or sub-version belongs to another program (or another release) and is not ours.
struct NetworkDiscoverySettings {
  std::uint16_t port = 47777;
  // "BOCC" read as a little-endian number: any value works as long as both sides share it.
  std::uint32_t key = 0x43434F42u;
  std::uint16_t version = 1;
  std::uint16_t subVersion = 1;
  // Real seconds between two announcements.
  double intervalSeconds = 1.0;
};

}  // namespace engine
