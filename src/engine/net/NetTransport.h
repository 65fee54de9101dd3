#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/net/NetChannel.h"
#include "engine/net/NetTransportEvent.h"

namespace engine {

// What the replication layer needs from the wire: peers, the two channels and events. Channel
// Reliable must deliver every packet (the layer drops duplicates and puts packets back in order
// itself, so a transport may deliver late, twice or out of order, but never lose one); channel
// Unreliable may lose, duplicate or reorder anything (the layer drops what is older than the
// newest it has seen). Nothing here may block: Poll returns at once when nothing is waiting.
//
// Implementations: EnetTransport (UDP, over ENet), InProcessLink (in-process, for a host and clients
// in one process), NetSimulator (wraps another with lag and loss).
class NetTransport {
 public:
  virtual ~NetTransport() = default;

  // Takes the next event, if any.
  virtual bool Poll(NetTransportEvent& event) = 0;
  // Queues a packet; false when the peer is unknown or gone.
  virtual bool Send(NetPeerId peer, NetChannel channel, std::span<const std::uint8_t> bytes) = 0;
  // Hangs up on a peer once what was queued for it has gone out; the peer learns `code`. A
  // Disconnected event for the peer follows here too.
  virtual void Disconnect(NetPeerId peer, std::uint32_t code) = 0;
  // Hangs up at once, without waiting for the peer to acknowledge (one unacknowledged notice
  // with `code`): a listener's place for the peer is free when it returns. No event need
  // follow; a transport without the notion hangs up as Disconnect does.
  virtual void DisconnectNow(NetPeerId peer, std::uint32_t code) { Disconnect(peer, code); }
  // Sends what is queued now.
  virtual void Flush() = 0;
  // Hangs up on every peer at once with `code`; no events follow.
  virtual void Close(std::uint32_t code) = 0;

  virtual std::string PeerAddress(NetPeerId peer) const = 0;
  // The port a listening transport is bound to (0 when it has none).
  virtual std::uint16_t LocalPort() const { return 0; }
  // How many peers it can hold at once, those still hanging up included (0: no limit). A peer
  // that arrives when every place is taken is never heard of.
  virtual std::size_t Capacity() const { return 0; }
};

}  // namespace engine
