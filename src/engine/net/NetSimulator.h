#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/net/NetSimulatorSettings.h"
#include "engine/net/NetTransport.h"

namespace engine {

// Wraps a transport and makes the packets this end sends late, lost, doubled and out of order,
// on a clock of the caller's (tests step it; nothing here reads the wall clock). Wrap both ends
// of a link to disturb both directions. The draws come from a seeded generator, so a run repeats.
//
// Where it sits: below the layer's own ordering and above the transport's reliability. On the
// unreliable channel a lost packet is gone. On the reliable channel a loss is what a reliable
// transport turns it into, a retransmission: the packet arrives resendDelay (plus jitter) later,
// again with the chance of being lost. Any packet may also arrive twice, or be held back behind
// later ones. So a reliable channel through the simulator delivers every packet at least once,
// in any order, and it is the layer above (NetSequencer) that must make that exactly once and in
// order. Over InProcessLink this is the whole story; over ENet the packets pass to ENet's reliable
// channel in the disturbed order, and ENet's own resends are not exercised.
class NetSimulator final : public NetTransport {
 public:
  using Clock = std::function<double()>;

  struct Counts {
    std::uint64_t sent = 0;  // packets handed to the simulator
    std::uint64_t lost = 0;  // losses drawn (unreliable ones are dropped, reliable ones resent)
    std::uint64_t duplicated = 0;
    std::uint64_t reordered = 0;  // held back on purpose (jitter reorders more on its own)
    std::uint64_t delivered = 0;  // packets passed on to the wrapped transport
  };

  NetSimulator(std::unique_ptr<NetTransport> inner, NetSimulatorSettings settings, Clock clock);
  ~NetSimulator() override;

  void SetSettings(const NetSimulatorSettings& settings) { settings_ = settings; }
  const NetSimulatorSettings& Settings() const { return settings_; }
  const Counts& Stats() const { return counts_; }
  // Packets still on their way.
  std::size_t InFlight() const { return queue_.size(); }

  bool Poll(NetTransportEvent& event) override;
  bool Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) override;
  void Disconnect(NetPeerId peer, std::uint32_t code) override;
  void Flush() override;
  void Close(std::uint32_t code) override;
  std::string PeerAddress(NetPeerId peer) const override { return inner_->PeerAddress(peer); }
  std::uint16_t LocalPort() const override { return inner_->LocalPort(); }
  std::size_t Capacity() const override { return inner_->Capacity(); }

 private:
  struct Pending {
    NetPeerId peer = 0;
    NetChannel channel = NetChannel::Reliable;
    std::vector<std::uint8_t> data;
    bool disconnect = false;
    std::uint32_t code = 0;
  };

  double Uniform();
  // When a packet sent now arrives, counting the losses drawn for it (reliable only).
  double ArrivalTime(double now, NetChannel channel, bool& dropped);
  void Schedule(double due, Pending pending);
  void Release();

  std::unique_ptr<NetTransport> inner_;
  NetSimulatorSettings settings_;
  Clock clock_;
  std::mt19937_64 random_;
  // By due time, then by the order of scheduling.
  std::map<std::pair<double, std::uint64_t>, Pending> queue_;
  std::map<NetPeerId, double> lastDue_;
  std::uint64_t order_ = 0;
  Counts counts_;
};

}  // namespace engine
