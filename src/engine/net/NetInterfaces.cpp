/*
 * Collects this machine's IPv4 addresses in two ways, from its network interfaces and by resolving
 * its own host name. Both give an empty list when the system query fails.
 */
#include "engine/net/NetInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if.h>  // IFF_UP and the other interface flags
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

namespace engine {
namespace {

// The caller must have checked for AF_INET, as the cast relies on it.
std::string Dotted(const sockaddr* address) {
  char text[INET_ADDRSTRLEN] = {};
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
    return {};
  return text;
}

}  // namespace

std::vector<NetInterfaces::Address> NetInterfaces::List() {
  std::vector<Address> result;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return result;
  for (const ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface can be listed without an address; one with several IPv4 addresses gives an
    // entry for each.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
      continue;
    if (!(it->ifa_flags & IFF_UP))
      continue;
    Address a;
    a.name = it->ifa_name ? it->ifa_name : "";
    a.address = Dotted(it->ifa_addr);
    a.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
    // The broadcast field shares storage with the point-to-point peer address, so this flag must
    // be tested before reading it.
    if (it->ifa_flags & IFF_BROADCAST) {
      const std::string reported =
          it->ifa_broadaddr && it->ifa_broadaddr->sa_family == AF_INET ? Dotted(it->ifa_broadaddr) : "";
      const std::string netmask =
          it->ifa_netmask && it->ifa_netmask->sa_family == AF_INET ? Dotted(it->ifa_netmask) : "";
      a.broadcast = BroadcastAddress(a.address, reported, netmask);
    }
    if (!a.address.empty())
      result.push_back(std::move(a));
  }
  freeifaddrs(list);
  return result;
}

std::vector<std::string> NetInterfaces::HostNameAddresses() {
  std::vector<std::string> result;
  char name[256] = {};
  // The last byte is held back so that a truncated name still ends in a zero.
  if (gethostname(name, sizeof name - 1) != 0)
    return result;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type the resolver may repeat an address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0)
    return result;
  for (const addrinfo* it = found; it; it = it->ai_next) {
    if (!it->ai_addr || it->ai_family != AF_INET)
      continue;
    std::string dotted = Dotted(it->ai_addr);
    if (!dotted.empty() && std::find(result.begin(), result.end(), dotted) == result.end())
      result.push_back(std::move(dotted));
  }
  freeaddrinfo(found);
  return result;
}

}  // namespace engine
