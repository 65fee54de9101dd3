/*
 * Finds the addresses this device has on its networks. LocalIpAddress does its lookup once and
 * keeps the answer in a process-wide string, while BroadcastNetworks reads the interfaces anew on
 * each call, and IsOwnAddress does so when its quicker tests do not match.
 */
#include "net/Network.h"

#include <algorithm>

#include "engine/net/NetInterfaces.h"

namespace bocce {
namespace {

std::string& Cache() {
  static std::string localIpAddress;
  return localIpAddress;
}

}  // namespace

const std::string& Network::LocalIpAddress() {
  std::string& cache = Cache();
  if (!cache.empty())
    return cache;
  // Set before the search as the answer if nothing is found. It is not empty, so it too counts as
  // cached on later calls.
  cache = "0.0.0.0";
  const std::vector<engine::NetInterfaces::Address> interfaces = engine::NetInterfaces::List();
  const auto mine = [&](const std::string& ip) {
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const engine::NetInterfaces::Address& a) {
      return !a.loopback && a.address == ip;
    });
  };
  for (const std::string& ip : engine::NetInterfaces::HostNameAddresses()) {
    if (mine(ip)) {
      cache = ip;
      return cache;
    }
  }
  for (const engine::NetInterfaces::Address& a : interfaces) {
    if (!a.loopback) {
      cache = a.address;
      return cache;
    }
  }
  return cache;
}

bool Network::IsOwnAddress(const std::string& ip) {
  if (ip == LocalIpAddress())
    return true;
  // Matches the whole 127 range by prefix, even addresses no interface lists.
  if (ip.rfind("127.", 0) == 0)
    return true;
  const std::vector<engine::NetInterfaces::Address> interfaces = engine::NetInterfaces::List();
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [&](const engine::NetInterfaces::Address& a) { return a.address == ip; });
}

std::vector<Network::BroadcastNetwork> Network::BroadcastNetworks() {
  std::vector<BroadcastNetwork> result;
  for (const engine::NetInterfaces::Address& a : engine::NetInterfaces::List())
    if (!a.loopback && !a.broadcast.empty())
      result.push_back({a.address, a.broadcast});
  return result;
}

void Network::ResetForTesting() {
  Cache().clear();
}

}  // namespace bocce
