/*
 * Builds the two opening messages and judges them, keeping no state between calls. Each check
 * compares versions first: the version also goes into the table hash, so a version mismatch would
 * otherwise be blamed on the classes. After that the hash alone decides.
 */
#include "engine/net/NetHandshake.h"

namespace engine {

NetMessage::Hello NetHandshake::MakeHello(const NetworkClassRegistry& classes,
                                          std::uint32_t protocolVersion) {
  return NetMessage::Hello{protocolVersion, classes.Hash(protocolVersion), classes.Summary()};
}

// `connection` must be a remote client's id, 2 or higher, because Welcome::Read refuses anything
// lower.
NetMessage::Welcome NetHandshake::MakeWelcome(const NetworkClassRegistry& classes,
                                              std::uint32_t protocolVersion, ConnectionId connection) {
  return NetMessage::Welcome{protocolVersion, classes.Hash(protocolVersion), connection};
}

std::string NetHandshake::CheckHello(const NetMessage::Hello& hello, const NetworkClassRegistry& classes,
                                     std::uint32_t protocolVersion) {
  if (hello.protocolVersion != protocolVersion) {
    // For a client at version 2 and a host at 3 this reads "it runs protocol version 2 and the
    // host runs 3".
    return "it runs protocol version " + std::to_string(hello.protocolVersion) + " and the host runs " +
           std::to_string(protocolVersion);
  }
  if (hello.tableHash == classes.Hash(protocolVersion))
    return {};
  // The list names what differs; a list that agrees while the hash does not is a peer that
  // computes its hash otherwise, which is no match either.
  const std::string difference = classes.Difference(hello.classes, "the host", "the client");
  return "its networked classes are not the host's" + (difference.empty() ? "" : " (" + difference + ")");
}

std::string NetHandshake::CheckWelcome(const NetMessage::Welcome& welcome,
                                       const NetworkClassRegistry& classes, std::uint32_t protocolVersion) {
  if (welcome.protocolVersion != protocolVersion) {
    return "it runs protocol version " + std::to_string(welcome.protocolVersion) + " and this device runs " +
           std::to_string(protocolVersion);
  }
  // A Welcome carries no class list, so no class can be named here.
  if (welcome.tableHash != classes.Hash(protocolVersion))
    return "its networked classes are not this device's";
  return {};
}

}  // namespace engine
