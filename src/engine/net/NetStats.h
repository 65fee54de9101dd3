#pragma once

#include <array>
#include <cstdint>

namespace engine {

// Traffic counters of one NetworkManager: packets that went to or came from a transport (the
// bytes include the layer's 2-byte sequence header, not the transport's own headers). The
// host's copies to itself never touch a transport and are not counted.
struct NetStats {
  struct Counter {
    std::uint64_t messages = 0;
    std::uint64_t bytes = 0;
  };
  static constexpr std::size_t kTypes = 16;

  Counter sent;
  Counter received;
  std::array<Counter, kTypes> sentByType{};  // by message type number
  std::array<Counter, kTypes> receivedByType{};
  std::uint64_t refused = 0;  // incoming messages refused by the checks
  std::uint64_t dropped = 0;  // duplicates, stale updates and late arrivals
};

}  // namespace engine
