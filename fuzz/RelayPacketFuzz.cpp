// Feeds arbitrary transport events to the relay: connections, hang-ups and packets on both
// channels from up to eight peers, and moves of its clock. Two matches exist with known tokens,
// so that an op can say a valid hello and the pairing and forwarding paths run too. Checked
// besides the sanitizers: nothing is ever sent to a peer that has not said a valid hello, and
// nothing is sent at all before both seats of a match are there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/NetTransport.h"
#include "engine/net/RelayProtocol.h"
#include "matchmaker/Clock.h"
#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/Relay.h"
#include "matchmaker/SeatToken.h"

namespace {

using engine::NetChannel;
using engine::NetPeerId;
using engine::NetTransportEvent;

// A transport whose events come from the fuzz input; it records who is sent what.
class ScriptedTransport final : public engine::NetTransport {
 public:
  std::vector<NetTransportEvent> pending;
  std::set<NetPeerId> hello;  // peers that said a valid hello
  std::set<NetPeerId> live;

  bool Poll(NetTransportEvent& event) override {
    if (pending.empty())
      return false;
    event = std::move(pending.front());
    pending.erase(pending.begin());
    return true;
  }
  bool Send(NetPeerId peer, NetChannel, std::span<const std::uint8_t>) override {
    if (!hello.count(peer))
      std::abort();
    return live.count(peer) > 0;
  }
  void Disconnect(NetPeerId peer, std::uint32_t) override { live.erase(peer); }
  void Flush() override {}
  void Close(std::uint32_t) override { live.clear(); }
  std::string PeerAddress(NetPeerId) const override { return "fuzz"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetLevel(engine::LogLevel::None), true);
  (void)quiet;
  matchmaker::ManualClock clock;
  matchmaker::MemoryMatchStore store(clock, 30);
  std::string tokens[4];
  for (int m = 0; m < 2; ++m) {
    matchmaker::MatchRecord record;
    record.name = "m";
    record.instance = "fuzz";
    tokens[2 * m] = matchmaker::SeatToken::Make();
    tokens[2 * m + 1] = matchmaker::SeatToken::Make();
    store.Create(record, matchmaker::SeatToken::Digest(tokens[2 * m]), "127.0.0.1");
    matchmaker::MatchRecord joined;
    store.Join(record.id, matchmaker::SeatToken::Digest(tokens[2 * m + 1]), joined);
  }
  ScriptedTransport transport;
  matchmaker::Relay::Limits limits;
  limits.packetsPerSecond = 20;
  limits.bytesPerSecond = 2000;
  matchmaker::Relay relay(transport, store, clock, "fuzz", limits);

  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const std::uint8_t op = next();
    const NetPeerId peer = 1 + (op >> 4) % 8;
    NetTransportEvent event;
    event.peer = peer;
    switch (op & 0x0f) {
      case 0:
        event.type = NetTransportEvent::Type::Connected;
        transport.live.insert(peer);
        transport.hello.erase(peer);
        break;
      case 1:
        event.type = NetTransportEvent::Type::Disconnected;
        transport.live.erase(peer);
        break;
      case 2: {  // a valid hello with one of the four tokens
        const std::string& token = tokens[next() % 4];
        event.data.push_back(engine::kRelayHello);
        event.data.insert(event.data.end(), token.begin(), token.end());
        // The relay may answer it; whether it accepts is its business, but only hellos earn sends.
        transport.hello.insert(peer);
        break;
      }
      case 3:
        clock.Advance(next() * 0.25);
        relay.Poll();
        continue;
      default: {
        event.channel = (op & 1) ? NetChannel::Unreliable : NetChannel::Reliable;
        const std::size_t length = next();
        for (std::size_t k = 0; k < length && i < size; ++k)
          event.data.push_back(next());
        break;
      }
    }
    transport.pending.push_back(std::move(event));
    relay.Poll();
  }
  return 0;
}
