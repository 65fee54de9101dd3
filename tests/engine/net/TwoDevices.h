#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/InProcessLink.h"
#include "engine/net/NetSimulator.h"
#include "engine/net/NetTestClasses.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/TestTransport.h"

namespace net_test {

// How the two devices of a test are linked: in process (InProcessLink), in process through a
// NetSimulator on both ends, or by ENet over the loopback interface.
enum class Link { Local, Simulated, Enet };

inline std::string LinkName(Link link) {
  switch (link) {
    case Link::Local:
      return "Local";
    case Link::Simulated:
      return "Simulated";
    case Link::Enet:
      return "Enet";
  }
  return "?";
}

// A host and a client, each a runtime of its own with the test game registered, stepped in turn
// with the same fixed frame time. Every packet either of them sends is recorded (hostWire,
// clientWire).
class TwoDevices {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // `clientClasses`, when given, registers the client's networked classes instead of the
  // test game's (to give it other tables than the host's).
  explicit TwoDevices(Link link, engine::NetSimulatorSettings simulation = {},
                      const std::function<void(engine::NetworkManager&)>& clientClasses = nullptr)
      : link_(link), simulation_(simulation) {
    RegisterTestGame(host, hostNet);
    RegisterTestGame(client, clientNet, !clientClasses);
    if (clientClasses)
      clientClasses(clientNet);
  }

  // For a test that needs a second client on the in-process link.
  engine::InProcessLink& InProcessLinkForMoreClients() { return inProcessLink_; }

  bool StartHost(engine::NetHostOptions options = {}) {
    std::unique_ptr<engine::NetTransport> inner;
    if (link_ == Link::Enet) {
      std::string error;
      inner = engine::EnetTransport::Listen("127.0.0.1", 0, 4, error);
      EXPECT_TRUE(inner) << error;
      if (!inner)
        return false;
    } else {
      inner = inProcessLink_.HostEnd();
    }
    auto wire = std::make_unique<TestTransport>(Simulate(std::move(inner), host, 1));
    hostWire = wire.get();
    return hostNet.StartHost(std::move(wire), options);
  }

  bool StartClient() {
    std::unique_ptr<engine::NetTransport> inner;
    if (link_ == Link::Enet) {
      std::string error;
      inner = engine::EnetTransport::Connect("127.0.0.1", hostNet.Port(), error);
      EXPECT_TRUE(inner) << error;
      if (!inner)
        return false;
    } else {
      inner = inProcessLink_.ConnectClient();
    }
    auto wire = std::make_unique<TestTransport>(Simulate(std::move(inner), client, 2));
    clientWire = wire.get();
    return clientNet.StartClient(std::move(wire));
  }

  // Both started, handshake done, and each player present on both devices.
  bool Connect() {
    if (!StartHost() || !StartClient())
      return false;
    return StepUntil([&] {
      return clientNet.IsConnected() && ClientPlayerOnHost() && HostPlayerOnClient() &&
             ClientPlayerOnClient();
    });
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      host.Step(kFrame);
      client.Step(kFrame);
    }
  }

  // Steps until `done` holds; false when it does not within maxFrames (or 20 s of wall time,
  // for a loopback socket that never delivers).
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < deadline; ++i) {
      if (done())
        return true;
      Step();
    }
    return done();
  }

  engine::ConnectionId ClientConnection() const { return clientNet.LocalConnection(); }
  TestPlayer* HostPlayerOnHost() const { return PlayerComponent(hostNet.PlayerOf(engine::kHostConnection)); }
  TestPlayer* ClientPlayerOnHost() const {
    const engine::ConnectionId id = clientNet.LocalConnection();
    return id == engine::kNoConnection ? nullptr : PlayerComponent(hostNet.PlayerOf(id));
  }
  TestPlayer* HostPlayerOnClient() const {
    return PlayerComponent(clientNet.PlayerOf(engine::kHostConnection));
  }
  TestPlayer* ClientPlayerOnClient() const { return PlayerComponent(clientNet.LocalPlayer()); }

  // The client's copy of a host object.
  engine::NetworkIdentity* OnClient(const engine::SceneObject& hostObject) const {
    const auto* identity = hostObject.GetComponent<engine::NetworkIdentity>();
    return identity ? clientNet.Find(identity->NetworkId()) : nullptr;
  }

  engine::NetSimulator* hostSimulator = nullptr;
  engine::NetSimulator* clientSimulator = nullptr;
  TestTransport* hostWire = nullptr;
  TestTransport* clientWire = nullptr;

 private:
  std::unique_ptr<engine::NetTransport> Simulate(std::unique_ptr<engine::NetTransport> inner,
                                                 engine::Runtime& rt, std::uint64_t seedOffset) {
    if (link_ != Link::Simulated)
      return inner;
    engine::NetSimulatorSettings settings = simulation_;
    settings.seed += seedOffset;
    auto simulator = std::make_unique<engine::NetSimulator>(std::move(inner), settings,
                                                            [&rt] { return rt.Clock().RealTime(); });
    (&rt == &host ? hostSimulator : clientSimulator) = simulator.get();
    return simulator;
  }

  Link link_;
  engine::NetSimulatorSettings simulation_;
  engine::InProcessLink inProcessLink_;

 public:
  engine::Runtime host;
  engine::Runtime client;
  engine::NetworkManager& hostNet = engine::NetworkManager::Install(host);
  engine::NetworkManager& clientNet = engine::NetworkManager::Install(client);
};

}  // namespace net_test
