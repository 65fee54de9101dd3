#pragma once

#include <cstdint>
#include <string>

namespace engine {

// How a host listens.
struct NetHostOptions {
  std::uint16_t port = 0;               // 0: any free port (NetworkManager::Port() tells which)
  std::string bindAddress = "0.0.0.0";  // dotted IPv4; "127.0.0.1" keeps the host on this machine
  int maxPlayers = 2;                   // the host's own player included
  bool localPlayer = true;              // false: a host with no player (and no client side) of its own
};

}  // namespace engine
