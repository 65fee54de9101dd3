// The broadcast address an interface is announced on, from what the system reports for it.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/NetInterfaces.h"

namespace engine {
namespace {

struct BroadcastCase {
  const char* address;
  const char* reported;
  const char* netmask;
  const char* expected;
};

TEST(NetInterfaces, BroadcastAddressIsTheReportedOneOrComputedFromAddressAndNetmask) {
  const BroadcastCase cases[] = {
      // Configured with a broadcast address: it is used as it is.
      {"10.77.20.1", "10.77.20.255", "255.255.255.0", "10.77.20.255"},
      {"192.168.1.7", "192.168.1.63", "255.255.255.192", "192.168.1.63"},
      // Added without one: the system reports the interface's own address, or nothing.
      {"10.77.20.1", "10.77.20.1", "255.255.255.0", "10.77.20.255"},
      {"10.77.20.1", "", "255.255.255.0", "10.77.20.255"},
      {"10.77.20.1", "0.0.0.0", "255.255.255.0", "10.77.20.255"},
      {"172.16.5.9", "172.16.5.9", "255.255.0.0", "172.16.255.255"},
      {"10.1.2.3", "10.1.2.3", "255.0.0.0", "10.255.255.255"},
      {"192.168.1.70", "192.168.1.70", "255.255.255.192", "192.168.1.127"},
      {"192.168.1.5", "192.168.1.5", "255.255.255.252", "192.168.1.7"},
      // No room for a broadcast address, or nothing readable.
      {"10.0.0.1", "10.0.0.1", "255.255.255.255", ""},
      {"10.0.0.0", "10.0.0.0", "255.255.255.254", ""},
      {"10.0.0.1", "10.0.0.1", "", ""},
      {"10.0.0.1", "", "not a mask", ""},
      {"", "10.0.0.255", "255.255.255.0", ""},
      {"10.0.0.300", "", "255.255.255.0", ""},
  };
  for (const BroadcastCase& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " reported " + c.reported + " mask " + c.netmask);
    EXPECT_EQ(NetInterfaces::BroadcastAddress(c.address, c.reported, c.netmask), c.expected);
  }
}

// Whatever this machine's interfaces are, none is announced on its own address.
TEST(NetInterfaces, NoInterfaceListsItsOwnAddressAsItsBroadcastAddress) {
  for (const NetInterfaces::Address& a : NetInterfaces::List()) {
    SCOPED_TRACE(a.name + " " + a.address);
    EXPECT_NE(a.broadcast, a.address);
  }
}

}  // namespace
}  // namespace engine
