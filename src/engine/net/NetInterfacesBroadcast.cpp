// The address arithmetic of NetInterfaces, the same on every platform (the browser's lists no
// interface, but the arithmetic stays what it is).

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <optional>

#include "engine/net/NetInterfaces.h"

namespace engine {
namespace {

std::optional<std::uint32_t> HostOrder(const std::string& dotted) {
  in_addr parsed{};
  if (dotted.empty() || inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
    return std::nullopt;
  return ntohl(parsed.s_addr);
}

std::string Dotted(std::uint32_t hostOrder) {
  in_addr address{};
  address.s_addr = htonl(hostOrder);
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &address, text, sizeof text))
    return {};
  return text;
}

}  // namespace

std::string NetInterfaces::BroadcastAddress(const std::string& address, const std::string& reported,
                                            const std::string& netmask) {
  const std::optional<std::uint32_t> own = HostOrder(address);
  if (!own)
    return {};
  const std::optional<std::uint32_t> given = HostOrder(reported);
  if (given && *given != *own && *given != 0)
    return reported;
  const std::optional<std::uint32_t> mask = HostOrder(netmask);
  // With fewer than two host bits there is no address left over for broadcasts.
  if (!mask || (~*mask & 0x3u) != 0x3u)
    return {};
  return Dotted(*own | ~*mask);
}

}  // namespace engine
