#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/BadMessageLimiter.h"
#include "engine/net/DisconnectReason.h"
#include "engine/net/NetChannel.h"
#include "engine/net/NetIds.h"
#include "engine/net/NetSequencer.h"
#include "engine/net/NetTransportEvent.h"

namespace engine {

class NetworkIdentity;

// What a NetworkManager knows about one connection: on the host one per client (and the local
// one of its own player), on a client the one to the host.
class NetConnection {
 public:
  // A host-to-client call made while the connection was loading a scene, kept for it (host).
  struct HeldCall {
    NetId netId = 0;
    NetChannel channel = NetChannel::Reliable;
    std::vector<std::uint8_t> message;
  };

  ConnectionId id = kNoConnection;
  NetPeerId peer = 0;
  std::string address;
  bool local = false;       // the host's own side: no transport, messages queued in process
  bool handshaken = false;  // the peer proved it runs the same protocol and tables
  bool ready = false;       // its scene is loaded: it gets spawns and rpcs
  bool closing = false;     // a hang-up is on its way; nothing more is read from it
  DisconnectReason closeReason = DisconnectReason::Closed;
  double openedAt = 0.0;        // real seconds
  double sceneOrderedAt = 0.0;  // wall-clock seconds: when it was told the scene it is loading
  std::set<NetId> observed;     // objects it has been sent a spawn for (not yet destroyed)
  Ref<NetworkIdentity> player;
  std::vector<HeldCall> held;  // calls made while it was not ready, sent once it is
  NetSequencer sequencer;
  BadMessageLimiter strikes;

  std::string Describe() const { return "connection " + std::to_string(id) + " (" + address + ")"; }
};

}  // namespace engine
