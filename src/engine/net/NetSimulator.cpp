/*
 * Draws an arrival time for each packet when it is sent and parks it in queue_. Nothing leaves by
 * itself: Poll and Flush call Release, which passes on what is due by clock_, so the owner must
 * keep calling one of them. Incoming events come straight from the wrapped transport.
 */
#include "engine/net/NetSimulator.h"

#include <algorithm>

namespace engine {

NetSimulator::NetSimulator(std::unique_ptr<NetTransport> inner, NetSimulatorSettings settings, Clock clock)
    : inner_(std::move(inner)), settings_(settings), clock_(std::move(clock)), random_(settings.seed) {}

NetSimulator::~NetSimulator() = default;

// The result stays below 1, so a chance of 1.0 always hits and 0.0 never does.
double NetSimulator::Uniform() {
  // 53 random bits in [0, 1): the same on every standard library, unlike the distributions.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

double NetSimulator::ArrivalTime(double now, NetChannel channel, bool& dropped) {
  double due = now + settings_.latency + settings_.jitter * Uniform();
  if (Uniform() < settings_.reorder) {
    // Exceeds the normal spread: with latency 0.1 and jitter 0.05, an undisturbed packet arrives
    // within 0.15, a held-back one after at least 0.251.
    due += settings_.latency + settings_.jitter + 0.001;
    ++counts_.reordered;
  }
  dropped = false;
  // A bound on resends keeps a loss of 1.0 from looping forever; the packet then arrives late.
  for (int attempt = 0; attempt < 16 && Uniform() < settings_.loss; ++attempt) {
    ++counts_.lost;
    if (channel == NetChannel::Unreliable) {
      dropped = true;
      return due;
    }
    due += settings_.resendDelay + settings_.jitter * Uniform();
  }
  return due;
}

void NetSimulator::Schedule(double due, Pending pending) {
  double& last = lastDue_[pending.peer];
  last = std::max(last, due);
  // order_ keeps keys unique; without it, a second packet with the same due time would not be
  // inserted.
  queue_.emplace(std::make_pair(due, order_++), std::move(pending));
}

bool NetSimulator::Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) {
  ++counts_.sent;
  const double now = clock_();
  bool dropped = false;
  const double due = ArrivalTime(now, channel, dropped);
  if (!dropped)
    Schedule(due, Pending{peer, channel, {bytes.begin(), bytes.end()}, false, 0});
  // The copy draws its own delay and losses, so it may arrive before the original or survive when
  // the original is dropped.
  if (Uniform() < settings_.duplicate) {
    ++counts_.duplicated;
    bool copyDropped = false;
    const double copyDue = ArrivalTime(now, channel, copyDropped);
    if (!copyDropped)
      Schedule(copyDue, Pending{peer, channel, {bytes.begin(), bytes.end()}, false, 0});
  }
  return true;
}

void NetSimulator::Disconnect(NetPeerId peer, std::uint32_t code) {
  // After everything already on its way to that peer, as a transport hangs up after its queue.
  const auto it = lastDue_.find(peer);
  // On an equal due time, order_ places the hang-up after the packets scheduled before it.
  const double due = std::max(clock_(), it == lastDue_.end() ? 0.0 : it->second);
  Schedule(due, Pending{peer, NetChannel::Reliable, {}, true, code});
}

void NetSimulator::Release() {
  const double now = clock_();
  while (!queue_.empty() && queue_.begin()->first.first <= now) {
    Pending pending = std::move(queue_.begin()->second);
    queue_.erase(queue_.begin());
    if (pending.disconnect) {
      inner_->Disconnect(pending.peer, pending.code);
    } else if (inner_->Send(pending.peer, pending.channel, pending.data)) {
      ++counts_.delivered;
    }
  }
}

bool NetSimulator::Poll(NetTransportEvent& event) {
  Release();
  return inner_->Poll(event);
}

void NetSimulator::Flush() {
  Release();
  inner_->Flush();
}

void NetSimulator::Close(std::uint32_t code) {
  // Packets and hang-ups still waiting are discarded, not sent early.
  queue_.clear();
  inner_->Close(code);
}

}  // namespace engine
