#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/net/NetChannel.h"

namespace engine {

// The layer's own ordering of one connection's packets, on top of whatever the transport does.
// Every packet starts with a 16-bit sequence number of its channel (little-endian, wrapping).
//
// Reliable: packets are handed on exactly once and in sequence order. A packet from the past is
// a duplicate and dropped; one from the near future is held until the gap before it fills; one
// further ahead than kWindow cannot come from a well-behaved peer and is refused.
// Unreliable: a packet is handed on only when it is newer than every one before it.
class NetSequencer {
 public:
  static constexpr std::size_t kHeaderBytes = 2;
  // Packets that may wait for an earlier one; also the furthest ahead a packet may be.
  static constexpr std::uint16_t kWindow = 4096;

  enum class Verdict { Delivered, Held, Duplicate, OutOfWindow, TooShort };

  // The number for the next packet sent on `channel`.
  std::uint16_t NextOutgoing(NetChannel channel);

  // Takes a whole packet (header included). Packets that become deliverable, this one and any
  // held ones it unblocks, are appended to `ready` in order.
  Verdict AcceptReliable(std::vector<std::uint8_t>&& packet, std::vector<std::vector<std::uint8_t>>& ready);
  Verdict AcceptUnreliable(std::span<const std::uint8_t> packet);

  std::size_t HeldCount() const { return held_.size(); }

  static std::uint16_t SequenceOf(std::span<const std::uint8_t> packet) {
    return static_cast<std::uint16_t>(packet[0] | (packet[1] << 8));
  }

 private:
  std::uint16_t nextOut_[kNetChannelCount] = {0, 0};
  std::uint16_t nextReliableIn_ = 0;
  std::uint16_t lastUnreliableIn_ = 0;
  bool anyUnreliableIn_ = false;
  std::unordered_map<std::uint16_t, std::vector<std::uint8_t>> held_;
};

}  // namespace engine
