#pragma once

#include <cstdint>
#include <string>

#include "engine/net/NetIds.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetworkClassRegistry.h"

namespace engine {

// What a client and a host tell each other when they meet, and how each judges the other: the
// same protocol version and the same class tables (names, channels, call ids and argument kinds,
// sync-var bits and kinds, compared by hash), or no match. The client opens with a Hello that
// lists its classes, so that the host's refusal can say which class differs; the host answers
// with a Welcome that the client checks in turn.
class NetHandshake {
 public:
  static NetMessage::Hello MakeHello(const NetworkClassRegistry& classes, std::uint32_t protocolVersion);
  static NetMessage::Welcome MakeWelcome(const NetworkClassRegistry& classes, std::uint32_t protocolVersion,
                                         ConnectionId connection);
  // Empty when the peer may play; otherwise why not, said from the host's side.
  static std::string CheckHello(const NetMessage::Hello& hello, const NetworkClassRegistry& classes,
                                std::uint32_t protocolVersion);
  // Empty when the host is the right one; otherwise why not, said from the client's side.
  static std::string CheckWelcome(const NetMessage::Welcome& welcome, const NetworkClassRegistry& classes,
                                  std::uint32_t protocolVersion);
};

}  // namespace engine
