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

TEST(RelayTransportKeepAlive, ASilentSeatSpeaksOnceEveryKeepAliveIntervalOfTheWallClock) {
  std::vector<SentPacket> sent;
  auto relay = std::make_unique<ScriptedRelay>(sent);
  ScriptedRelay& script = *relay;
  const auto clock = std::make_shared<ManualWallClock>(100.0);
  RelayTransport seat(std::move(relay), "token", RelayTransport::Role::Guest, clock);
  script.events.push_back(
      NetTransportEvent{NetTransportEvent::Type::Connected, 7, NetChannel::Reliable, {}, 0});

  NetTransportEvent event;
  EXPECT_FALSE(seat.Poll(event));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes.front(), kRelayHello) << "the hello goes first";

  clock->Advance(kRelayKeepAliveSeconds - 0.1);
  for (int i = 0; i < 50; ++i)
    seat.Poll(event);
  EXPECT_EQ(KeepAlives(sent), 0u) << "the hello counts as speaking";

  clock->Advance(0.2);
  for (int i = 0; i < 50; ++i)
    seat.Poll(event);
  EXPECT_EQ(KeepAlives(sent), 1u);

  clock->Advance(kRelayKeepAliveSeconds + 0.1);
  seat.Poll(event);
  EXPECT_EQ(KeepAlives(sent), 2u);
}

TEST(RelayTransportKeepAlive, PacketsForThePartnerPutTheKeepAliveOff) {
  std::vector<SentPacket> sent;
  auto relay = std::make_unique<ScriptedRelay>(sent);
  ScriptedRelay& script = *relay;
  const auto clock = std::make_shared<ManualWallClock>(0.0);
  RelayTransport seat(std::move(relay), "token", RelayTransport::Role::Host, clock);
  script.events.push_back(
      NetTransportEvent{NetTransportEvent::Type::Connected, 7, NetChannel::Reliable, {}, 0});
  script.events.push_back(NetTransportEvent{
      NetTransportEvent::Type::Received, 7, NetChannel::Reliable, {kRelayPartnerJoined}, 0});
  NetTransportEvent event;
  ASSERT_TRUE(seat.Poll(event));
  ASSERT_EQ(event.type, NetTransportEvent::Type::Connected);

  const std::vector<std::uint8_t> payload = {1, 2, 3};
  for (int i = 0; i < 10; ++i) {
    clock->Advance(kRelayKeepAliveSeconds * 0.6);
    ASSERT_TRUE(seat.Send(RelayTransport::kPartner, NetChannel::Reliable, payload));
    seat.Poll(event);
  }
  EXPECT_EQ(KeepAlives(sent), 0u) << "a seat that sends every 0.6 intervals never needs a keep-alive";
  clock->Advance(kRelayKeepAliveSeconds);
  seat.Poll(event);
  EXPECT_EQ(KeepAlives(sent), 1u);
}

}  // namespace
}  // namespace engine
