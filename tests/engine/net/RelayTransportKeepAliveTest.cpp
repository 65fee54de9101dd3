// The relay ends a seat that stays silent, so a seat with nothing to say sends an empty unreliable
// packet every kRelayKeepAliveSeconds of wall-clock time. Here the relay is a scripted transport
// and the wall clock a manual one: the test moves time instead of waiting for it.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/ManualWallClock.h"
#include "engine/net/RelayProtocol.h"
#include "engine/net/RelayTransport.h"

namespace engine {
namespace {

struct SentPacket {
  NetChannel channel;
  std::vector<std::uint8_t> bytes;
};

// Stands for the connection to the relay: hands out the events the test queues and records what
// is sent.
class ScriptedRelay final : public NetTransport {
 public:
  explicit ScriptedRelay(std::vector<SentPacket>& sent) : sent_(sent) {}
  bool Poll(NetTransportEvent& event) override {
    if (events.empty())
      return false;
    event = std::move(events.front());
    events.pop_front();
    return true;
  }
  bool Send(NetPeerId, NetChannel channel, std::span<const std::uint8_t> bytes) override {
    sent_.push_back(SentPacket{channel, {bytes.begin(), bytes.end()}});
    return true;
  }
  void Disconnect(NetPeerId, std::uint32_t) override {}
  void Flush() override {}
  void Close(std::uint32_t) override {}
  std::string PeerAddress(NetPeerId) const override { return "relay"; }

  std::deque<NetTransportEvent> events;

 private:
  std::vector<SentPacket>& sent_;
};

std::size_t KeepAlives(const std::vector<SentPacket>& sent) {
  std::size_t n = 0;
  for (const SentPacket& p : sent)
    n += (p.channel == NetChannel::Unreliable && p.bytes.empty()) ? 1 : 0;
  return n;
}

// A seat over a scripted relay that has just been reached (its first Poll says hello).
struct SeatAtTheRelay {
  explicit SeatAtTheRelay(RelayTransport::Role role) {
    auto scripted = std::make_unique<ScriptedRelay>(sent);
    relay = scripted.get();
    seat = std::make_unique<RelayTransport>(std::move(scripted), "token", role, clock);
    relay->events.push_back(
        NetTransportEvent{NetTransportEvent::Type::Connected, 7, NetChannel::Reliable, {}, 0});
  }
  bool Poll() { return seat->Poll(event); }

  std::vector<SentPacket> sent;
  const std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>();
  ScriptedRelay* relay = nullptr;
  std::unique_ptr<RelayTransport> seat;
  NetTransportEvent event;
};

TEST(RelayTransportKeepAlive, ASilentSeatSpeaksOnceEveryKeepAliveIntervalOfTheWallClock) {
  SeatAtTheRelay s(RelayTransport::Role::Guest);
  EXPECT_FALSE(s.Poll());
  ASSERT_EQ(s.sent.size(), 1u);
  EXPECT_EQ(s.sent[0].bytes.front(), kRelayHello) << "the hello goes first";

  s.clock->Advance(kRelayKeepAliveSeconds - 0.1);
  for (int i = 0; i < 50; ++i)
    s.Poll();
  EXPECT_EQ(KeepAlives(s.sent), 0u) << "the hello counts as speaking";

  s.clock->Advance(0.2);
  for (int i = 0; i < 50; ++i)
    s.Poll();
  EXPECT_EQ(KeepAlives(s.sent), 1u);

  s.clock->Advance(kRelayKeepAliveSeconds + 0.1);
  s.Poll();
  EXPECT_EQ(KeepAlives(s.sent), 2u);
}

TEST(RelayTransportKeepAlive, PacketsForThePartnerPutTheKeepAliveOff) {
  SeatAtTheRelay s(RelayTransport::Role::Host);
  s.relay->events.push_back(NetTransportEvent{
      NetTransportEvent::Type::Received, 7, NetChannel::Reliable, {kRelayPartnerJoined}, 0});
  ASSERT_TRUE(s.Poll());
  ASSERT_EQ(s.event.type, NetTransportEvent::Type::Connected);

  const std::vector<std::uint8_t> payload = {1, 2, 3};
  for (int i = 0; i < 10; ++i) {
    s.clock->Advance(kRelayKeepAliveSeconds * 0.6);
    ASSERT_TRUE(s.seat->Send(RelayTransport::kPartner, NetChannel::Reliable, payload));
    s.Poll();
  }
  EXPECT_EQ(KeepAlives(s.sent), 0u) << "a seat that sends every 0.6 intervals never needs a keep-alive";
  s.clock->Advance(kRelayKeepAliveSeconds);
  s.Poll();
  EXPECT_EQ(KeepAlives(s.sent), 1u);
}

}  // namespace
}  // namespace engine
