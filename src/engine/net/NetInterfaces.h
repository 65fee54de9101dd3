#pragma once

#include <string>
#include <vector>

namespace engine {

// This device's IPv4 addresses, as the operating system reports them.
class NetInterfaces {
 public:
  struct Address {
    std::string name;       // the interface ("eth0")
    std::string address;    // dotted IPv4
    std::string broadcast;  // the interface's broadcast address; empty when it has none
    bool loopback = false;
  };

  // Interfaces that are up, in the order the system lists them.
  static std::vector<Address> List();
  // The broadcast address of an interface that can broadcast, from what the system reports for
  // it (dotted IPv4 each). The reported broadcast address when it is one; an address added
  // without one is reported with the interface's own address (or none) in its place, and the
  // broadcast address is then the address with every host bit set, from the netmask. Empty when
  // neither gives one (a /32 or /31 address, or text that is no IPv4 address).
  static std::string BroadcastAddress(const std::string& address, const std::string& reported,
                                      const std::string& netmask);
  // The IPv4 addresses this device's host name resolves to, in the resolver's order (empty when
  // the name does not resolve).
  static std::vector<std::string> HostNameAddresses();

  NetInterfaces() = delete;
};

}  // namespace engine
