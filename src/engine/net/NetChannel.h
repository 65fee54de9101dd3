#pragma once

#include <cstdint>

namespace engine {

// The two channels of every connection. Reliable carries everything that must arrive once and in
// order (spawns, calls, sync-var records, scene changes, resting positions); Unreliable carries
// the continuous transform updates, where a newer one makes any older one worthless: it is
// sequenced (late arrivals are dropped), never retransmitted.
enum class NetChannel : std::uint8_t { Reliable = 0, Unreliable = 1 };

constexpr int kNetChannelCount = 2;

}  // namespace engine
