// A client whose protocol version or class tables differ from the host's is refused, over
// either link, with a log line that says what differs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/net/NetTestHelpers.h"
#include "engine/net/TwoDevices.h"
#include "support/LogCapture.h"

namespace net_test {
namespace {

// Runs one test for each pairing of a link and a mismatch. Each entry of Variants holds the
// function that sets up the client and the text the host must log for it. The test fetches an
// entry by index, hands its function to TwoDevices, and waits for the client's Disconnected signal
// before it checks both devices and the log. Last, a third runtime joins the same host. TestExtra
// declares no calls or variables, so its mere presence in the client's tables is the difference.
class TestExtra : public engine::NetworkBehaviour {
 public:
  static void RegisterNetwork(engine::NetworkClass<TestExtra>&) {}
};

struct Variant {
  // Ends the generated test name, so it must be unique in the list and use only characters
  // GoogleTest accepts.
  const char* name;
  std::function<void(engine::NetworkManager&)> clientClasses;
  const char* hostLog;  // a part of the host's log line
};

std::vector<Variant> Variants() {
  return {
      {"OtherProtocolVersion",
       [](engine::NetworkManager& net) {
         RegisterTestClasses(net);
         // The expected text spells out 2 and 1, so it holds only while kProtocolVersion is 1.
         net.SetProtocolVersion(engine::NetworkManager::kProtocolVersion + 1);
       },
       "it runs protocol version 2 and the host runs 1"},
      {"AnExtraClass",
       [](engine::NetworkManager& net) {
         RegisterTestClasses(net);
         net.Classes().Register<TestExtra>("Extra");
       },
       "its networked classes are not the host's (class 'Extra' is missing on the host)"},
      {"AMissingClass", [](engine::NetworkManager& net) { net.Classes().Register<TestPlayer>("TestPlayer"); },
       "(class 'TestBall' is missing on the client)"},
      {"ACallIdDiffers",
       [](engine::NetworkManager& net) {
         net.Classes().Register<TestPlayer>("TestPlayer");
         net.Classes().Register<TestBall>("TestBall", [](engine::NetworkClass<TestBall>& c) {
           // Only the id is moved by one; the name and the handler stay, so the class must be
           // reported as differing, not as missing.
           c.RegisterRpc(TestBall::kRpcPrepare + 1, "RpcPrepare", &TestBall::InternalPrepare);
           c.RegisterSyncVar(1, "owner", &TestBall::owner);
           c.RegisterSyncVar(2, "drawLobValidLine", &TestBall::drawLobValidLine,
                             &TestBall::OnDrawLobValidLine);
           c.RegisterSyncVar(4, "standPosition", &TestBall::standPosition);
         });
       },
       "(class 'TestBall' differs)"},
  };
}

class ReplicationHandshake : public ::testing::TestWithParam<std::tuple<Link, std::size_t>> {};

TEST_P(ReplicationHandshake, APeerThatDiffersIsRefusedWithAClearLogLine) {
  const auto [link, index] = GetParam();
  // Variants() returns a temporary vector, so the element is copied; a reference into it would
  // dangle after this statement.
  const Variant variant = Variants()[index];
  testing_support::LogCapture log;
  TwoDevices d(link, {}, variant.clientClasses);
  std::vector<engine::DisconnectReason> reasons;
  int connected = 0;
  d.clientNet.Disconnected().Connect(
      [&](engine::ConnectionId, engine::DisconnectReason r) { reasons.push_back(r); });
  d.clientNet.Connected().Connect([&](engine::ConnectionId) { ++connected; });
  d.hostNet.Connected().Connect([&](engine::ConnectionId) { ++connected; });
  ASSERT_TRUE(d.StartHost());
  ASSERT_TRUE(d.StartClient());
  ASSERT_TRUE(d.StepUntil([&] { return !reasons.empty(); }));
  EXPECT_EQ(reasons, std::vector<engine::DisconnectReason>{engine::DisconnectReason::Refused});
  // Both sides add to this one counter, so zero means that neither raised Connected.
  EXPECT_EQ(connected, 0);
  EXPECT_FALSE(d.clientNet.IsActive());
  EXPECT_TRUE(d.hostNet.Connections().empty());
  EXPECT_EQ(d.hostNet.SpawnedObjects().size(), 1u);  // the host's own player only
  EXPECT_TRUE(log.Contains("Refused connection 2 (")) << "host side";
  EXPECT_TRUE(log.Contains(variant.hostLog));
  EXPECT_TRUE(log.Contains("The host refused this device: The host refused the connection: "))
      << "client side";
  // The host goes on: a client with the right tables still gets in.
  engine::Runtime other;
  engine::NetworkManager& otherNet = engine::NetworkManager::Install(other);
  RegisterTestGame(other, otherNet);
  std::string error;
  std::unique_ptr<engine::NetTransport> transport =
      link == Link::Enet ? engine::EnetTransport::Connect("127.0.0.1", d.hostNet.Port(), error)
                         : d.InProcessLinkForMoreClients().ConnectClient();
  ASSERT_TRUE(otherNet.StartClient(std::move(transport)));
  // The condition also does work: each check steps the third runtime by one frame, since it is not
  // one of the two that d holds.
  EXPECT_TRUE(d.StepUntil([&] {
    other.Step(TwoDevices::kFrame);
    return otherNet.IsConnected() && otherNet.LocalPlayer() != nullptr;
  }));
}

// Two links times four variants give eight tests; the range excludes its end, so the indices are 0
// to 3.
INSTANTIATE_TEST_SUITE_P(Replication, ReplicationHandshake,
                         ::testing::Combine(::testing::Values(Link::Local, Link::Enet),
                                            ::testing::Range<std::size_t>(0, Variants().size())),
                         [](const auto& p) {
                           return LinkName(std::get<0>(p.param)) + Variants()[std::get<1>(p.param)].name;
                         });

}  // namespace
}  // namespace net_test
