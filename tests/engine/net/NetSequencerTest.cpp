/*
 * Checks how arriving packets are put in order and when refused messages become too many. Each
 * packet starts with a 16-bit number. On the reliable channel a gap holds back the packets after
 * it until it is filled, while on the unreliable one a packet passes if it is newer than the last
 * that passed. The limiter counts refusals both in a row and by time, and takes the time from its
 * caller, so the tests need no real clock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/net/BadMessageLimiter.h"
#include "engine/net/NetSequencer.h"

namespace engine {
namespace {

// The number goes low byte first: Packet(0x1234, 7) gives 0x34, 0x12, 7.
std::vector<std::uint8_t> Packet(std::uint16_t sequence, std::uint8_t payload) {
  return {static_cast<std::uint8_t>(sequence & 0xFF), static_cast<std::uint8_t>(sequence >> 8), payload};
}

// Feeds reliable packets in the given order; returns the payloads handed on, in order.
std::vector<std::uint8_t> FeedReliable(NetSequencer& s, const std::vector<std::uint16_t>& order) {
  std::vector<std::uint8_t> out;
  for (const std::uint16_t seq : order) {
    std::vector<std::vector<std::uint8_t>> ready;
    s.AcceptReliable(Packet(seq, static_cast<std::uint8_t>(seq & 0xFF)), ready);
    // Packets are handed on with their two number bytes still in front, so the payload is at index
    // 2.
    for (const auto& p : ready)
      out.push_back(p[2]);
  }
  return out;
}

TEST(NetSequencer, ReliablePacketsComeOutOnceAndInOrderWhateverTheArrival) {
  struct Case {
    std::vector<std::uint16_t> arrival;
  };
  // In the third case 1 is held, 0 releases 0 and 1, 3 is held, and 2 releases 2 and 3; the
  // repeats add nothing.
  for (const Case& c :
       {Case{{0, 1, 2, 3}}, Case{{3, 2, 1, 0}}, Case{{1, 0, 0, 3, 1, 2, 2, 3}}, Case{{2, 0, 2, 3, 1}}}) {
    NetSequencer s;
    EXPECT_EQ(FeedReliable(s, c.arrival), (std::vector<std::uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(s.HeldCount(), 0u);
  }
}

TEST(NetSequencer, VerdictsTellHeldDuplicateAndTooFarAhead) {
  NetSequencer s;
  std::vector<std::vector<std::uint8_t>> ready;
  EXPECT_EQ(s.AcceptReliable(Packet(1, 0), ready), NetSequencer::Verdict::Held);
  EXPECT_EQ(s.AcceptReliable(Packet(1, 0), ready), NetSequencer::Verdict::Duplicate);
  // With 0 still awaited, the numbers that can be held end at kWindow - 1, so kWindow is the first
  // one too far ahead.
  EXPECT_EQ(s.AcceptReliable(Packet(NetSequencer::kWindow, 0), ready), NetSequencer::Verdict::OutOfWindow);
  EXPECT_EQ(s.AcceptReliable(Packet(NetSequencer::kWindow - 1, 0), ready), NetSequencer::Verdict::Held);
  EXPECT_EQ(s.AcceptReliable({0x00}, ready), NetSequencer::Verdict::TooShort);
  EXPECT_TRUE(ready.empty());
  // Filling the gap releases 1 as well, while kWindow - 1 stays held behind the missing 2.
  EXPECT_EQ(s.AcceptReliable(Packet(0, 0), ready), NetSequencer::Verdict::Delivered);
  EXPECT_EQ(ready.size(), 2u);  // 0 and the held 1
  EXPECT_EQ(s.AcceptReliable(Packet(0, 0), ready), NetSequencer::Verdict::Duplicate);
}

TEST(NetSequencer, ReliableNumbersWrapAround) {
  NetSequencer s;
  std::vector<std::uint16_t> order;
  // There are 65536 numbers, so the last 4464 packets use numbers from the start again.
  for (std::uint32_t i = 0; i < 70000; ++i)
    order.push_back(static_cast<std::uint16_t>(i));
  // Swap neighbours around the wrap so a held packet crosses it.
  std::swap(order[65535], order[65536]);
  const auto out = FeedReliable(s, order);
  ASSERT_EQ(out.size(), order.size());
  // 65536 is a multiple of 256, so a payload taken from the wrapped number still equals i & 0xFF.
  for (std::uint32_t i = 0; i < 70000; ++i)
    ASSERT_EQ(out[i], static_cast<std::uint8_t>(i & 0xFF)) << i;
  // An old number after the wrap is a duplicate, not the future.
  std::vector<std::vector<std::uint8_t>> ready;
  // 69990 wraps to 4454 and the next number awaited is 4464, so the packet is 10 behind; plain
  // unsigned distance would put it 65526 ahead.
  EXPECT_EQ(s.AcceptReliable(Packet(69990 & 0xFFFF, 0), ready), NetSequencer::Verdict::Duplicate);
}

TEST(NetSequencer, UnreliablePacketsPassOnlyWhenNewer) {
  NetSequencer s;
  EXPECT_EQ(s.AcceptUnreliable(Packet(5, 0)), NetSequencer::Verdict::Delivered);
  EXPECT_EQ(s.AcceptUnreliable(Packet(5, 0)), NetSequencer::Verdict::Duplicate);
  EXPECT_EQ(s.AcceptUnreliable(Packet(4, 0)), NetSequencer::Verdict::Duplicate);
  // Nothing waits for 6 to 8 here; once 9 has passed they would be too old.
  EXPECT_EQ(s.AcceptUnreliable(Packet(9, 0)), NetSequencer::Verdict::Delivered);
  // 0xFFF0 is 16 before the wrap and 9 is the latest, so it is 25 behind although the larger
  // number.
  EXPECT_EQ(s.AcceptUnreliable(Packet(0xFFF0, 0)),
            NetSequencer::Verdict::Duplicate);  // far behind, across the wrap
  EXPECT_EQ(s.AcceptUnreliable(std::vector<std::uint8_t>{1}), NetSequencer::Verdict::TooShort);
}

TEST(NetSequencer, OutgoingNumbersCountPerChannel) {
  NetSequencer s;
  EXPECT_EQ(s.NextOutgoing(NetChannel::Reliable), 0);
  EXPECT_EQ(s.NextOutgoing(NetChannel::Reliable), 1);
  EXPECT_EQ(s.NextOutgoing(NetChannel::Unreliable), 0);
  EXPECT_EQ(s.NextOutgoing(NetChannel::Reliable), 2);
}

TEST(NetBadMessageLimiter, TwentyInARowAreForgivenTheTwentyFirstIsNot) {
  BadMessageLimiter limiter;
  // Spread over minutes so that only the run counts.
  for (int i = 0; i < BadMessageLimiter::kLimit; ++i)
    EXPECT_FALSE(limiter.Refused(i * 10.0));
  EXPECT_TRUE(limiter.Refused(1000.0));
}

TEST(NetBadMessageLimiter, AGoodMessageBreaksTheRunButNotTheSecond) {
  BadMessageLimiter limiter;
  // Alternating good and bad: never 2 in a row, but 21 within one second.
  for (int i = 0; i < BadMessageLimiter::kLimit; ++i) {
    EXPECT_FALSE(limiter.Refused(i * 0.01));
    limiter.Accepted();
  }
  // The run was broken each time, so this one is refused for being the 21st in half a second.
  EXPECT_TRUE(limiter.Refused(0.5));

  BadMessageLimiter slow;
  // Ten a second stays under the limit of 20 in one second for as long as it goes on.
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(slow.Refused(i * 0.1));  // 10 a second
    slow.Accepted();
  }
}

}  // namespace
}  // namespace engine
