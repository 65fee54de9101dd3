/*
 * Keeps two maps in step: connections by id, which owns the objects, and peer to id, which leads
 * from a transport event to its connection. Poll pulls events and routes them to OnConnected,
 * OnDisconnected and OnPacket, which report to the manager through the handlers. A handler may
 * hang up or close everything, so code that goes on after one looks the connection up again by id.
 * Send goes the other way and puts a two-byte sequence number before the message, or queues it for
 * the local connection. Hangup only marks a connection; its entries go when the transport's
 * disconnect event arrives, or at once in CloseAll.
 */
#include "engine/net/NetConnections.h"

#include "engine/core/Log.h"
#include "engine/net/NetSequencer.h"

namespace engine {

namespace {

std::uint32_t CodeOf(DisconnectReason reason) {
  return static_cast<std::uint32_t>(reason);
}

// The code a peer gave when it hung up; a transport reports 0 for a peer that went silent.
DisconnectReason ReasonFromCode(std::uint32_t code, bool handshaken) {
  // The number comes from the other side, so it is cast only when it lies within the enum's range.
  // Otherwise the handshake decides: a peer that had finished it was lost, one that had not never
  // got as far as connecting.
  if (code >= CodeOf(DisconnectReason::Closed) && code <= CodeOf(DisconnectReason::ConnectFailed)) {
    return static_cast<DisconnectReason>(code);
  }
  return handshaken ? DisconnectReason::Lost : DisconnectReason::ConnectFailed;
}

void Count(NetStats::Counter& total, std::array<NetStats::Counter, NetStats::kTypes>& byType,
           std::span<const std::uint8_t> packet) {
  ++total.messages;
  total.bytes += packet.size();
  // The byte after the sequence header is the message's type. The size test keeps the index inside
  // the packet, and a type of kTypes or more counts in the totals only.
  if (packet.size() > NetSequencer::kHeaderBytes && packet[NetSequencer::kHeaderBytes] < NetStats::kTypes) {
    auto& c = byType[packet[NetSequencer::kHeaderBytes]];
    ++c.messages;
    c.bytes += packet.size();
  }
}

}  // namespace

void NetConnections::Open(std::unique_ptr<NetTransport> transport, bool toHost) {
  transport_ = std::move(transport);
  toHost_ = toHost;
  // New ids come from a pre-increment, so a host's first remote client gets 2.
  lastConnection_ = kHostConnection;
}

void NetConnections::CloseAll(DisconnectReason reason) {
  // Taken out first: a transport's Close may not call back, but nothing here is needed after.
  if (auto transport = std::move(transport_))
    transport->Close(CodeOf(reason));
  // This destroys the NetConnection objects: references and pointers that AddLocal or Find gave
  // out are dead afterwards.
  connections_.clear();
  byPeer_.clear();
  localQueue_.clear();
}

// The local connection has no peer to prove itself, so it starts out handshaken. It gets no entry
// in byPeer_, which means that no transport event can lead to it. `ready` stays false for the
// caller to set.
NetConnection& NetConnections::AddLocal() {
  auto local = std::make_unique<NetConnection>();
  local->id = kHostConnection;
  local->local = true;
  local->handshaken = true;
  local->address = "this device";
  local->openedAt = clock_();
  NetConnection& ref = *local;
  connections_[kHostConnection] = std::move(local);
  return ref;
}

NetConnection* NetConnections::Find(ConnectionId id) const {
  const auto it = connections_.find(id);
  return it == connections_.end() ? nullptr : it->second.get();
}

void NetConnections::Poll() {
  NetTransportEvent event;
  // A handler may close everything, the transport included: look again before each event.
  while (transport_ && transport_->Poll(event)) {
    switch (event.type) {
      case NetTransportEvent::Type::Connected:
        OnConnected(event.peer);
        break;
      case NetTransportEvent::Type::Disconnected:
        OnDisconnected(event.peer, event.code);
        break;
      case NetTransportEvent::Type::Received:
        OnPacket(event.peer, event.channel, std::move(event.data));
        break;
    }
  }
}

void NetConnections::OnConnected(NetPeerId peer) {
  if (toHost_ && Find(kHostConnection))
    return;  // a client has one peer
  auto c = std::make_unique<NetConnection>();
  c->id = toHost_ ? kHostConnection : ++lastConnection_;
  c->peer = peer;
  c->address = transport_->PeerAddress(peer);
  c->openedAt = clock_();
  NetConnection& ref = *c;
  // Both maps are filled before the handler runs, so that it can already find the connection or
  // hang up on it.
  byPeer_[peer] = c->id;
  connections_[c->id] = std::move(c);
  // The id is copied because the handler may destroy the connection, after which `ref` must not be
  // touched.
  const ConnectionId id = ref.id;
  handlers_.opened(ref);
  if (!toHost_ && Find(id))
    KeepAPlaceFree(id);
}

void NetConnections::KeepAPlaceFree(ConnectionId newcomer) {
  const std::size_t capacity = transport_ ? transport_->Capacity() : 0;
  if (capacity == 0)
    return;
  // Connections that are closing count as well, since they hold their place until the transport
  // reports them gone. With a capacity of 4, nothing happens at 3 taken; at 4 the oldest
  // unfinished peer goes. If all the others have finished the handshake, nobody is dropped.
  std::size_t taken = 0;
  NetConnection* oldest = nullptr;
  for (auto& [id, c] : connections_) {
    if (c->local)
      continue;
    ++taken;
    // The newcomer is never chosen, or it would be hung up on before it could say anything.
    if (id != newcomer && !c->handshaken && !c->closing && (!oldest || c->openedAt < oldest->openedAt))
      oldest = c.get();
  }
  if (taken < capacity || !oldest)
    return;
  Log::Warning("Dropped " + oldest->Describe() +
               ": it had not finished the handshake, and its place is needed for the next peer.");
  Hangup(*oldest, DisconnectReason::Refused);
}

void NetConnections::OnDisconnected(NetPeerId peer, std::uint32_t code) {
  const auto pit = byPeer_.find(peer);
  if (pit == byPeer_.end()) {
    // A client's attempt that never reached its host ends without a connection ever having been
    // opened for it. The manager must still hear of it: that is what retries and gives up.
    if (toHost_ && !Find(kHostConnection)) {
      // This connection never enters the maps; it exists only to give the handler something to own
      // and describe.
      auto c = std::make_unique<NetConnection>();
      c->id = kHostConnection;
      c->peer = peer;
      c->address = transport_ ? transport_->PeerAddress(peer) : "?";
      c->openedAt = clock_();
      handlers_.closed(std::move(c), DisconnectReason::ConnectFailed);
    }
    return;
  }
  const ConnectionId id = pit->second;
  // Both entries are removed before the handler runs, so even a CloseAll inside it leaves this
  // object alone. The handler owns it from then on.
  byPeer_.erase(pit);
  const auto cit = connections_.find(id);
  if (cit == connections_.end())
    return;
  std::unique_ptr<NetConnection> c = std::move(cit->second);
  connections_.erase(cit);
  // A hang-up of our own keeps the reason we gave; otherwise the peer's code tells.
  const DisconnectReason reason = c->closing ? c->closeReason : ReasonFromCode(code, c->handshaken);
  handlers_.closed(std::move(c), reason);
}

void NetConnections::OnPacket(NetPeerId peer, NetChannel channel, std::vector<std::uint8_t>&& packet) {
  const auto pit = byPeer_.find(peer);
  if (pit == byPeer_.end())
    return;
  const ConnectionId id = pit->second;
  NetConnection* c = Find(id);
  // Packets that still arrive after our own hang-up are ignored and not counted.
  if (!c || c->closing)
    return;
  Count(stats_.received, stats_.receivedByType, packet);
  if (channel == NetChannel::Unreliable) {
    switch (c->sequencer.AcceptUnreliable(packet)) {
      case NetSequencer::Verdict::Delivered:
        handlers_.message(id, channel,
                          std::span<const std::uint8_t>(packet).subspan(NetSequencer::kHeaderBytes));
        return;
      case NetSequencer::Verdict::TooShort:
        handlers_.refused(id, "a packet without a sequence number");
        return;
      default:
        ++stats_.dropped;
        return;
    }
  }
  std::vector<std::vector<std::uint8_t>> ready;
  // Read before the move below empties the packet; only the out-of-window message uses it.
  const std::uint16_t sequence = packet.size() >= 2 ? NetSequencer::SequenceOf(packet) : 0;
  switch (c->sequencer.AcceptReliable(std::move(packet), ready)) {
    case NetSequencer::Verdict::Delivered:
      break;
    case NetSequencer::Verdict::Held:
      // The sequencer keeps the packet until the missing ones before it have come; it then comes
      // out through `ready` of a later call.
      return;
    case NetSequencer::Verdict::Duplicate:
      ++stats_.dropped;
      return;
    case NetSequencer::Verdict::TooShort:
      handlers_.refused(id, "a packet without a sequence number");
      return;
    case NetSequencer::Verdict::OutOfWindow:
      handlers_.refused(id, "reliable packet " + std::to_string(sequence) + " is too far ahead");
      return;
  }
  // One arrival can release several packets, when it fills the gap others were held behind. The
  // lookup after each message stops the rest from being delivered if the handler hung up or closed
  // everything.
  for (const auto& p : ready) {
    handlers_.message(id, channel, std::span<const std::uint8_t>(p).subspan(NetSequencer::kHeaderBytes));
    const NetConnection* still = Find(id);
    if (!still || still->closing)
      return;
  }
}

void NetConnections::Send(NetConnection& to, NetChannel channel, std::span<const std::uint8_t> message) {
  if (to.local) {
    // The message is copied, as the caller's bytes need not outlive this call, and it gets no
    // sequence header.
    localQueue_.push_back(LocalMessage{channel, {message.begin(), message.end()}});
    return;
  }
  if (!transport_ || to.closing)
    return;
  std::vector<std::uint8_t> packet;
  packet.reserve(NetSequencer::kHeaderBytes + message.size());
  const std::uint16_t sequence = to.sequencer.NextOutgoing(channel);
  // Low byte first: sequence 0x1234 goes out as 0x34, 0x12.
  packet.push_back(static_cast<std::uint8_t>(sequence & 0xFFu));
  packet.push_back(static_cast<std::uint8_t>(sequence >> 8));
  packet.insert(packet.end(), message.begin(), message.end());
  if (transport_->Send(to.peer, channel, packet))
    Count(stats_.sent, stats_.sentByType, packet);
}

// The first reason stays, since later calls return early. OnDisconnected reports it instead of the
// transport's code. The local connection cannot be hung up on; CloseAll removes it.
void NetConnections::Hangup(NetConnection& connection, DisconnectReason reason) {
  if (connection.local || connection.closing)
    return;
  connection.closing = true;
  connection.closeReason = reason;
  if (transport_)
    transport_->Disconnect(connection.peer, CodeOf(reason));
}

void NetConnections::DropUnfinishedHandshakes(double seconds) {
  const double now = clock_();
  for (auto& [id, c] : connections_) {
    // Hangup leaves the map as it is, so it can be called inside this loop, and the `closing` test
    // keeps the warning from repeating. A peer that arrived at 10.0 with a limit of 5 is dropped
    // after 15.0, not at exactly 15.0.
    if (!c->local && !c->handshaken && !c->closing && now - c->openedAt > seconds) {
      Log::Warning("Dropped " + c->Describe() + ": it did not finish the handshake in time.");
      Hangup(*c, DisconnectReason::Refused);
    }
  }
}

void NetConnections::Flush() {
  if (transport_)
    transport_->Flush();
}

std::vector<NetConnections::LocalMessage> NetConnections::TakeLocalQueue() {
  std::vector<LocalMessage> batch;
  // What is sent to the local connection while the caller works through the batch lands in the
  // emptied queue and waits for the next call, so messages that cause further messages cannot keep
  // one pass going forever.
  batch.swap(localQueue_);
  return batch;
}

}  // namespace engine
