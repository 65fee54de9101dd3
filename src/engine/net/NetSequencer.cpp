/*
 * Numbers outgoing packets per channel and judges incoming ones by their wrapped 16-bit distance
 * from a counter. On the reliable side nextReliableIn_ advances only as packets are handed over,
 * and held_ keeps early ones until it reaches them.
 */
#include "engine/net/NetSequencer.h"

namespace engine {

std::uint16_t NetSequencer::NextOutgoing(NetChannel channel) {
  return nextOut_[static_cast<int>(channel)]++;
}

NetSequencer::Verdict NetSequencer::AcceptReliable(std::vector<std::uint8_t>&& packet,
                                                   std::vector<std::vector<std::uint8_t>>& ready) {
  if (packet.size() < kHeaderBytes)
    return Verdict::TooShort;
  const std::uint16_t sequence = SequenceOf(packet);
  // How far ahead of the expected number, modulo 2^16: half the circle ahead, half behind.
  const auto ahead = static_cast<std::uint16_t>(sequence - nextReliableIn_);
  // Expecting 2, packet 65535 gives 65533 and is old; expecting 65535, packet 1 gives 2 and is
  // held.
  if (ahead >= 0x8000u)
    return Verdict::Duplicate;
  if (ahead >= kWindow)
    return Verdict::OutOfWindow;
  if (ahead > 0) {
    if (held_.contains(sequence))
      return Verdict::Duplicate;
    held_.emplace(sequence, std::move(packet));
    return Verdict::Held;
  }
  ready.push_back(std::move(packet));
  ++nextReliableIn_;
  // With 5 just delivered and 6 and 7 held, both follow and 8 is expected next.
  for (auto it = held_.find(nextReliableIn_); it != held_.end(); it = held_.find(nextReliableIn_)) {
    ready.push_back(std::move(it->second));
    held_.erase(it);
    ++nextReliableIn_;
  }
  return Verdict::Delivered;
}

NetSequencer::Verdict NetSequencer::AcceptUnreliable(std::span<const std::uint8_t> packet) {
  if (packet.size() < kHeaderBytes)
    return Verdict::TooShort;
  const std::uint16_t sequence = SequenceOf(packet);
  // The first packet is taken whatever its number.
  if (anyUnreliableIn_) {
    const auto ahead = static_cast<std::uint16_t>(sequence - lastUnreliableIn_);
    if (ahead == 0 || ahead >= 0x8000u)
      return Verdict::Duplicate;
  }
  anyUnreliableIn_ = true;
  lastUnreliableIn_ = sequence;
  return Verdict::Delivered;
}

}  // namespace engine
