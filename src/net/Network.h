#pragma once

#include <string>
#include <vector>

namespace bocce {

// This device's own IPv4 address, as other devices on the network reach it.
class Network {
 public:
  // The cached address, looked up once per process: the first address the host name resolves
  // to that belongs to one of this device's networks, else the first address of a network that
  // is up and not loopback, else "0.0.0.0". (On many systems the host name resolves only to a
  // loopback alias such as 127.0.1.1, which no other device can reach.)
  static const std::string& LocalIpAddress();
  // True for any address of this device (every network, loopback included).
  static bool IsOwnAddress(const std::string& ip);
  // The device's networks that can carry a broadcast: (address, broadcast address), loopback
  // left out.
  struct BroadcastNetwork {
    std::string address;
    std::string broadcast;
  };
  static std::vector<BroadcastNetwork> BroadcastNetworks();

  // Tests: forget the cached address.
  static void ResetForTesting();

  Network() = delete;
};

}  // namespace bocce
