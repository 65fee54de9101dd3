#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/DisconnectReason.h"
#include "engine/net/NetChannel.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetIds.h"
#include "engine/net/NetStats.h"
#include "engine/net/NetTransport.h"

namespace engine {

// The connections of a NetworkManager and the transport under them. It numbers connections as
// the host does (a client's one peer is kHostConnection), puts the layer's sequence number in
// front of every packet it sends and uses it to hand on what arrives exactly once and in order
// (see NetSequencer), counts the traffic, and turns the transport's hang-ups into a reason. The
// host's own local connection has no peer: what is sent to it waits in a queue until the
// manager takes it.
//
// What the messages mean is the manager's business; it hears through the handlers below, each
// of which may hang up on connections or close everything while it runs.
class NetConnections {
 public:
  struct Handlers {
    // A peer arrived; it has not shown yet that it speaks the protocol.
    std::function<void(NetConnection&)> opened;
    // A connection ended; it is no longer in the set.
    std::function<void(std::unique_ptr<NetConnection>, DisconnectReason)> closed;
    // A message, without the sequence header, in order and once.
    std::function<void(ConnectionId, NetChannel, std::span<const std::uint8_t>)> message;
    // A packet that cannot be a message of this layer (no header, numbered far ahead).
    std::function<void(ConnectionId, const std::string&)> refused;
  };

  struct LocalMessage {
    NetChannel channel;
    std::vector<std::uint8_t> bytes;
  };

  NetConnections(Handlers handlers, std::function<double()> clock)
      : handlers_(std::move(handlers)), clock_(std::move(clock)) {}

  // Takes over a transport (null for none); `toHost` for a client's.
  void Open(std::unique_ptr<NetTransport> transport, bool toHost);
  // Hangs up on every peer at once and forgets every connection, without events.
  void CloseAll(DisconnectReason reason);

  std::uint16_t Port() const { return transport_ ? transport_->LocalPort() : 0; }
  NetConnection& AddLocal();
  NetConnection* Find(ConnectionId id) const;
  const std::map<ConnectionId, std::unique_ptr<NetConnection>>& All() const { return connections_; }

  // Takes every event that waits at the transport (never waits itself).
  void Poll();
  // Frames and sends a message; to the local connection it is queued instead.
  void Send(NetConnection& to, NetChannel channel, std::span<const std::uint8_t> message);
  // Hangs up on a peer after what is queued for it; `closed` follows when the transport is done.
  void Hangup(NetConnection& connection, DisconnectReason reason);
  // Hangs up on peers that have not finished the handshake `seconds` after they arrived.
  void DropUnfinishedHandshakes(double seconds);
  // Peers that have not finished the handshake hold no player's place. When one arrives and
  // takes the transport's last free place (see NetTransport::Capacity), the one that has waited
  // longest without finishing is hung up on, so that a place is always free for the next peer:
  // strangers that connect and say nothing cannot crowd a real client out.
  void Flush();
  std::vector<LocalMessage> TakeLocalQueue();

  NetStats& Stats() { return stats_; }
  const NetStats& Stats() const { return stats_; }

 private:
  void OnConnected(NetPeerId peer);
  void KeepAPlaceFree(ConnectionId newcomer);
  void OnDisconnected(NetPeerId peer, std::uint32_t code);
  void OnPacket(NetPeerId peer, NetChannel channel, std::vector<std::uint8_t>&& packet);

  Handlers handlers_;
  std::function<double()> clock_;
  std::unique_ptr<NetTransport> transport_;
  bool toHost_ = false;
  std::map<ConnectionId, std::unique_ptr<NetConnection>> connections_;
  std::unordered_map<NetPeerId, ConnectionId> byPeer_;
  ConnectionId lastConnection_ = kHostConnection;
  std::vector<LocalMessage> localQueue_;
  NetStats stats_;
};

}  // namespace engine
