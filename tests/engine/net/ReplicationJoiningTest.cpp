// Getting in, over real sockets on the loopback interface: a client whose host is not there
// hears that its attempt failed (so the game can try again or give up), and peers that connect
// without ever finishing the handshake cannot keep a real client out.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/EnetTransport.h"
#include "engine/net/NetHostOptions.h"
#include "engine/net/NetTestClasses.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/TwoDevices.h"
#include "support/FrameWallClock.h"
#include "support/LogCapture.h"
#include "support/LoopbackPort.h"

namespace net_test {
namespace {

using engine::DisconnectReason;

// Steps until `done` holds or `wallSeconds` of real time have passed: a socket's attempt ends on
// the transport's own clock.
bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done, double wallSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done())
      return true;
    step();
  }
  return done();
}

TEST(ReplicationJoining, AClientWhoseHostIsNotThereHearsThatItsAttemptFailed) {
  testing_support::LogCapture log;
  engine::Runtime rt;
  engine::NetworkManager& net = engine::NetworkManager::Install(rt);
  RegisterTestGame(rt, net);
  std::vector<DisconnectReason> reasons;
  int lost = 0;
  net.Disconnected().Connect([&](engine::ConnectionId, DisconnectReason r) { reasons.push_back(r); });
  net.ConnectionLost().Connect([&](engine::ConnectionId) { ++lost; });
  const std::uint16_t port = testing_support::UnusedLoopbackPort();
  ASSERT_TRUE(net.StartClient("127.0.0.1", port));
  const auto started = std::chrono::steady_clock::now();
  // The attempt gives up on its own after kConnectAttemptMilliseconds; allow for a slow machine.
  ASSERT_TRUE(StepUntil([&] { rt.Step(TwoDevices::kFrame); }, [&] { return !reasons.empty(); }, 15.0))
      << "no word of the failed attempt";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(reasons, std::vector<DisconnectReason>{DisconnectReason::ConnectFailed});
  EXPECT_EQ(lost, 0) << "a connection that never was is not a lost one";
  EXPECT_FALSE(net.IsActive());
  EXPECT_TRUE(log.Contains("The connection to the host at 127.0.0.1:" + std::to_string(port) +
                           " ended (connect failed)."));
  std::cout << "the attempt failed after " << seconds << " s\n";
  // And the layer can start again straight away (the game's retry).
  EXPECT_TRUE(net.StartClient("127.0.0.1", port));
}

// Strangers that connect and say nothing. Each is a raw socket that never sends the handshake;
// with `reconnect`, it connects again the moment the host drops it, as a hostile peer would.
class Squatters {
 public:
  Squatters(std::uint16_t port, int count, bool reconnect) : port_(port), reconnect_(reconnect) {
    for (int i = 0; i < count; ++i)
      peers_.push_back(Connect());
  }

  void Poll() {
    for (auto& peer : peers_) {
      if (!peer)
        continue;
      engine::NetTransportEvent e;
      bool gone = false;
      while (peer->Poll(e)) {
        if (e.type == engine::NetTransportEvent::Type::Connected)
          ++arrivals;
        if (e.type == engine::NetTransportEvent::Type::Disconnected)
          gone = true;
      }
      if (gone) {
        ++drops;
        peer = reconnect_ ? Connect() : nullptr;
      }
    }
  }

  int arrivals = 0;
  int drops = 0;

 private:
  std::unique_ptr<engine::NetTransport> Connect() const {
    std::string error;
    auto t = engine::EnetTransport::Connect("127.0.0.1", port_, error);
    EXPECT_TRUE(t) << error;
    return t;
  }

  std::uint16_t port_;
  bool reconnect_;
  std::vector<std::unique_ptr<engine::NetTransport>> peers_;
};

TEST(ReplicationJoining, PeersThatNeverFinishTheHandshakeCannotKeepARealClientOut) {
  const struct {
    const char* what;
    int squatters;
    bool reconnect;
    double waitBeforeGuest;  // host seconds the squatters hold on before the guest comes
  } cases[] = {
      // Two peers take the places a two-player host used to have, come back within
      // milliseconds whenever the host drops them, and have been dropped once already.
      {"two that come back at once", 2, true, engine::NetworkManager::kHandshakeSeconds + 1.0},
      // More than the host has room for: the longest waiting ones make way.
      {"more than there is room for", static_cast<int>(engine::NetworkManager::kHandshakePlaces) + 4, false,
       0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::LogCapture log;
    engine::Runtime host;
    engine::NetworkManager& hostNet = engine::NetworkManager::Install(host);
    // Handshakes are timed by the wall clock; here it is the host's own.
    host.SetWallClock(std::make_shared<testing_support::FrameWallClock>(host));
    RegisterTestGame(host, hostNet);
    engine::NetHostOptions options;
    options.bindAddress = "127.0.0.1";
    options.maxPlayers = 2;
    ASSERT_TRUE(hostNet.StartHost(options));
    Squatters squatters(hostNet.Port(), c.squatters, c.reconnect);
    const auto stepHost = [&] {
      host.Step(TwoDevices::kFrame);
      squatters.Poll();
    };
    ASSERT_TRUE(StepUntil(
        stepHost, [&] { return squatters.arrivals >= c.squatters; }, 10.0))
        << squatters.arrivals << " of the squatters got in";
    ASSERT_TRUE(StepUntil(
        stepHost, [&] { return host.Clock().RealTime() >= c.waitBeforeGuest; }, 10.0));
    if (c.reconnect) {
      ASSERT_GE(squatters.drops, c.squatters) << "the squatters were dropped and came back";
    }

    engine::Runtime guest;
    engine::NetworkManager& guestNet = engine::NetworkManager::Install(guest);
    RegisterTestGame(guest, guestNet);
    ASSERT_TRUE(guestNet.StartClient("127.0.0.1", hostNet.Port()));
    const bool joined = StepUntil(
        [&] {
          stepHost();
          guest.Step(TwoDevices::kFrame);
        },
        [&] { return guestNet.IsConnected() && guestNet.LocalPlayer() != nullptr; }, 10.0);
    EXPECT_TRUE(joined) << "the guest never got in";
    EXPECT_EQ(hostNet.Connections().size(), joined ? 1u : 0u);
  }
}

}  // namespace
}  // namespace net_test
