// The traffic of one whole throw of the real match ball between two devices over ENet on the
// loopback interface: the host takes a ball of the client's side (prepare), releases it a moment
// after the throw (launch), the court's physics rolls it until every ball rests (movement until
// rest, the points to the owner's device), and the host sends the results (ball counted,
// provisional score).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "../tests/match/MatchHarness.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/PackedUInt.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "match/Ball.h"
#include "match/CourtTemplate.h"
#include "match/MatchNetwork.h"
#include "match/Player.h"
#include "services/BallOwner.h"
#include "services/GameManager.h"

namespace {

using bocce::Ball;
using bocce::BallOwner;

// The court harness's frame: one physics tick a frame.
constexpr double kFrame = bocce::MatchHarness::kFrameSeconds;

struct Totals {
  double layerHostToClient = 0, layerClientToHost = 0, messages = 0, wireHostToClient = 0,
         wireClientToHost = 0, gameSeconds = 0, restingZ = 0;
  bool finished = false;
};

Totals OneThrow() {
  Totals t;
  bocce::ResetProcessState();
  {
    std::optional<engine::Runtime> host, client;
    host.emplace();
    client.emplace();
    for (engine::Runtime* rt : {&*host, &*client}) {
      engine::PhysicsWorld::Install(*rt);
      bocce::CourtTemplate::Register(*rt);
      bocce::MatchNetwork::Register(*rt, engine::NetworkManager::Install(*rt));
      rt->MakeCurrent();
      rt->Instantiate(bocce::CourtTemplate::kCourt, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    engine::NetworkManager& hostNet = *engine::NetworkManager::Of(*host);
    engine::NetworkManager& clientNet = *engine::NetworkManager::Of(*client);
    std::string error;
    auto hostSocket = engine::EnetTransport::Listen("127.0.0.1", 0, 2, error);
    engine::EnetTransport* hostWire = hostSocket.get();
    if (!hostSocket || !hostNet.StartHost(std::move(hostSocket), engine::NetHostOptions{}))
      return t;
    auto clientSocket = engine::EnetTransport::Connect("127.0.0.1", hostNet.Port(), error);
    engine::EnetTransport* clientWire = clientSocket.get();
    if (!clientSocket || !clientNet.StartClient(std::move(clientSocket)))
      return t;
    auto step = [&] {
      host->Step(kFrame);
      client->Step(kFrame);
    };
    for (int i = 0; i < 2000 && !clientNet.LocalPlayer(); ++i)
      step();
    bocce::GameManager::Instance()->StartLocalMP();

    // The round's balls as the set-up spawns them: one regular ball of the client's side and the
    // little ball.
    host->MakeCurrent();
    auto spawn = [&](const char* templateName, BallOwner owner, const glm::vec3& at) {
      engine::SceneObject* object = host->Instantiate(templateName, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      object->GetComponent<Ball>()->SetOwner(owner);
      object->GetComponent<Ball>()->SetStandPosition(at);
      hostNet.Spawn(*object);
      return object->GetComponent<Ball>();
    };
    Ball* ball = spawn(bocce::CourtTemplate::kBall, BallOwner::Client, glm::vec3(-0.9f, 0.05f, 4.0f));
    Ball* little = spawn(bocce::CourtTemplate::kLittleBall, BallOwner::Server, glm::vec3(0.0f, 0.2f, 6.7f));
    for (int i = 0; i < 10; ++i)
      step();
    // The little ball starts on the throwing spot; it is put where a throw would have left it.
    host->MakeCurrent();
    little->Body()->SetKinematic(false);
    little->Body()->SetPosition(glm::vec3(0.0f, bocce::Ball::kLittleRadius, 1.5f));
    for (int i = 0; i < 30; ++i)
      step();
    host->MakeCurrent();
    little->UpdatePosition();
    for (int i = 0; i < 10; ++i)
      step();

    hostNet.ResetStats();
    clientNet.ResetStats();
    const std::uint64_t hostWire0 = hostWire->WireBytesSent();
    const std::uint64_t clientWire0 = clientWire->WireBytesSent();
    const double start = host->Clock().GameTime();

    host->MakeCurrent();
    Ball* taken = Ball::Prepare(false, BallOwner::Client);
    bool stopped = false;
    if (taken == ball) {
      for (int i = 0; i < 3; ++i)
        step();
      // The client's copy has become the round's current ball in the lists this process shares;
      // the host's ball takes that place back (the step is the same when repeated).
      host->MakeCurrent();
      ball->InternalPrepare();
      // The client's aim arrives as its command; the host throws.
      client->MakeCurrent();
      bocce::Player::Local()->SendCommand(bocce::Player::kCmdThrowBall, glm::vec3(0.2f, 0.0f, 1.0f), false,
                                          false);
      host->MakeCurrent();
      ball->Throw(glm::vec3(0.2f, 0.0f, 1.0f), false, false, [] {});
      // The throw's own end waits for every listed ball, the client's copy included, which only
      // its own device would stop: here the host's ball resting ends the throw.
      bool released = false;
      for (int i = 0; i < 50 * 30 && !stopped; ++i) {
        step();
        released = released || ball->IsMoving();
        stopped = released && !ball->IsMoving();
      }
      // Its stopped check, which sends the points to the owner's device.
      for (int i = 0; i < 40; ++i)
        step();
    }
    host->MakeCurrent();
    bocce::Player* hostPlayer = bocce::Player::Local();
    hostPlayer->SendRpc(bocce::Player::kRpcSetBallThrown, BallOwner::Client);
    hostPlayer->SendRpc(bocce::Player::kRpcHandleCurrentScore, engine::PackedUInt{0}, engine::PackedUInt{1});
    for (int i = 0; i < 20; ++i)
      step();

    t.finished = stopped;
    t.restingZ = ball->Position().z;
    t.gameSeconds = host->Clock().GameTime() - start;
    t.layerHostToClient = static_cast<double>(hostNet.Stats().sent.bytes);
    t.layerClientToHost = static_cast<double>(clientNet.Stats().sent.bytes);
    t.messages = static_cast<double>(hostNet.Stats().sent.messages + clientNet.Stats().sent.messages);
    t.wireHostToClient = static_cast<double>(hostWire->WireBytesSent() - hostWire0);
    t.wireClientToHost = static_cast<double>(clientWire->WireBytesSent() - clientWire0);
    client.reset();
    host.reset();
  }
  bocce::ResetProcessState();
  return t;
}

void BM_RealBallThrowOverLoopback(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  Totals t;
  for (auto _ : state)
    t = OneThrow();
  if (!t.finished)
    state.SkipWithError("the throw did not come to rest");
  state.counters["layer_host_to_client"] = t.layerHostToClient;
  state.counters["layer_client_to_host"] = t.layerClientToHost;
  state.counters["messages"] = t.messages;
  state.counters["wire_host_to_client"] = t.wireHostToClient;
  state.counters["wire_client_to_host"] = t.wireClientToHost;
  state.counters["game_seconds"] = t.gameSeconds;
  state.counters["resting_z"] = t.restingZ;
}
BENCHMARK(BM_RealBallThrowOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
