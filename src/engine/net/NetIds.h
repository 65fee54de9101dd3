#pragma once

#include <cstdint>

namespace engine {

// A networked object's number, the same on every device; handed out by the host from 1 on.
using NetId = std::uint32_t;
constexpr NetId kNoNetId = 0;

// A connection as the host numbers it. The host's own side is always kHostConnection: on the host
// it is the in-process local connection of its own player, on a client it is the link to the host.
// Remote clients get 2, 3, ... and learn their number in the handshake.
using ConnectionId = std::uint32_t;
constexpr ConnectionId kNoConnection = 0;
constexpr ConnectionId kHostConnection = 1;

}  // namespace engine
