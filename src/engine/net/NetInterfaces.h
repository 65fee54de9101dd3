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
  // The IPv4 addresses this device's host name resolves to, in the resolver's order (empty when
  // the name does not resolve).
  static std::vector<std::string> HostNameAddresses();

  NetInterfaces() = delete;
};

}  // namespace engine
