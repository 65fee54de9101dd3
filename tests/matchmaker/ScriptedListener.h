/*
 * Replaces the network with a queue in memory: Arrive and Say append events, and Poll hands them
 * out in that order, one per call. Both kinds of disconnect only mark the peer as hung up, which
 * makes later Sends to it return false; they queue no event. Nothing here is locked, so the test
 * and the relay have to take turns on it.
 */
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/net/NetTransport.h"

namespace matchmaker::testing {

// A listening transport driven by the test: it hands the relay the connections and packets the
// test scripts, from whatever address the test names, and keeps what the relay did with them.
class ScriptedListener final : public engine::NetTransport {
 public:
  explicit ScriptedListener(std::size_t capacity) : capacity_(capacity) {}

  engine::NetPeerId Arrive(const std::string& address) {
    const engine::NetPeerId id = nextId_++;
    addresses_[id] = address + ":40000";
    events_.push_back({engine::NetTransportEvent::Type::Connected, id, engine::NetChannel::Reliable, {}, 0});
    return id;
  }
  void Say(engine::NetPeerId id, std::vector<std::uint8_t> bytes) {
    events_.push_back(
        {engine::NetTransportEvent::Type::Received, id, engine::NetChannel::Reliable, std::move(bytes), 0});
  }
  bool HungUp(engine::NetPeerId id) const { return hungUp_.count(id) > 0; }
  std::size_t HungUpAtOnce() const { return atOnce_; }

  bool Poll(engine::NetTransportEvent& event) override {
    if (events_.empty())
      return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
  }
  // The bytes are dropped; an id that never arrived also gets true.
  bool Send(engine::NetPeerId peer, engine::NetChannel, std::span<const std::uint8_t>) override {
    return !hungUp_.count(peer);
  }
  void Disconnect(engine::NetPeerId peer, std::uint32_t) override { hungUp_.insert(peer); }
  void DisconnectNow(engine::NetPeerId peer, std::uint32_t) override {
    hungUp_.insert(peer);
    // Counts calls, whereas the set above holds a peer once however often it is dropped.
    ++atOnce_;
  }
  void Flush() override {}
  void Close(std::uint32_t) override {}
  std::string PeerAddress(engine::NetPeerId peer) const override {
    const auto it = addresses_.find(peer);
    return it == addresses_.end() ? "?" : it->second;
  }
  // Only reported, not enforced: Arrive goes on queueing connections past this number.
  std::size_t Capacity() const override { return capacity_; }

 private:
  const std::size_t capacity_;
  engine::NetPeerId nextId_ = 1;
  std::deque<engine::NetTransportEvent> events_;
  std::map<engine::NetPeerId, std::string> addresses_;
  std::set<engine::NetPeerId> hungUp_;
  std::size_t atOnce_ = 0;
};

}  // namespace matchmaker::testing
