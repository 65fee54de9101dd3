#pragma once

#include <cstdint>
#include <vector>

#include "engine/net/NetChannel.h"

namespace engine {

// A transport's peer, numbered by the transport (a client's only peer is its host).
using NetPeerId = std::uint32_t;

// What a transport reports: a peer arrived, a peer left (with the code the other side gave when
// it hung up on purpose, 0 when it just went silent), or a packet arrived from a peer.
struct NetTransportEvent {
  enum class Type { Connected, Disconnected, Received };
  Type type = Type::Received;
  NetPeerId peer = 0;
  NetChannel channel = NetChannel::Reliable;
  std::vector<std::uint8_t> data;
  std::uint32_t code = 0;
};

}  // namespace engine
