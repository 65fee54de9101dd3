#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Why a connection ended. The numbers travel in the transport's disconnect notice, so a peer
// learns why it was dropped.
enum class DisconnectReason : std::uint32_t {
  Lost = 0,           // the peer stopped answering (or vanished without a word)
  Closed = 1,         // the peer, or this device, stopped on purpose
  Refused = 2,        // the handshake failed: another protocol version or other tables
  BadMessages = 3,    // the peer kept sending messages that were refused
  Full = 4,           // the host had no room for another player
  ConnectFailed = 5,  // a client never reached the host
};

constexpr std::string_view DisconnectReasonName(DisconnectReason reason) {
  switch (reason) {
    case DisconnectReason::Lost:
      return "lost";
    case DisconnectReason::Closed:
      return "closed";
    case DisconnectReason::Refused:
      return "refused";
    case DisconnectReason::BadMessages:
      return "bad messages";
    case DisconnectReason::Full:
      return "full";
    case DisconnectReason::ConnectFailed:
      return "connect failed";
  }
  return "?";
}

}  // namespace engine
