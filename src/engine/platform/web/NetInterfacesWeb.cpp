// A browser page sees none of the device's network interfaces and cannot send a datagram: the
// list is empty, and so the game offers no play on the local network there.

#include "engine/net/NetInterfaces.h"

namespace engine {

std::vector<NetInterfaces::Address> NetInterfaces::List() {
  return {};
}

std::vector<std::string> NetInterfaces::HostNameAddresses() {
  return {};
}

}  // namespace engine
