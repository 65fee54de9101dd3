// The replication layer's hot paths: writing and reading each message kind, call arguments and
// sync-var records, an rpc end to end through the in-process link, and the traffic of a throw.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/InProcessLink.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/SyncVar.h"

namespace {

using engine::NetMessage;
using engine::NetWriter;
using engine::PackedUInt;

// The fixed 32-bit underlying type is the form in which the value travels as a sync var and as an
// rpc argument. Inside Match the nested struct of the same name hides this enum, while
// ThrowTraffic and the free functions still see it.
enum class Side : std::int32_t { None = 0, Server = 1, Client = 2 };

// Its handlers only add to counters, so what the benchmarks time is the layer's own lookup,
// argument reading and dispatch. The ids below serve both for registering and for sending, so a
// call finds its handler only while both uses name the same constant.
class BenchPlayer : public engine::NetworkBehaviour {
 public:
  static constexpr std::uint32_t kCmdThrowBall = 0xB70F03C4;
  static constexpr std::uint32_t kRpcHandleScore = 0x48BE05B3;
  static constexpr std::uint32_t kRpcSetBallThrown = 0x040E8952;
  static void RegisterNetwork(engine::NetworkClass<BenchPlayer>& net) {
    net.RegisterCommand(kCmdThrowBall, "CmdThrowBall", &BenchPlayer::CmdThrowBall);
    net.RegisterRpc(kRpcHandleScore, "RpcHandleScore", &BenchPlayer::RpcHandleScore);
    net.RegisterRpc(kRpcSetBallThrown, "RpcSetBallThrown", &BenchPlayer::RpcSetBallThrown);
  }
  void CmdThrowBall(glm::vec3 force, bool lob, bool spin) {
    // Every argument takes part in the sum. The force term stays 0 for the vectors used here, so a
    // call with exactly one flag set, as both callers make it, adds 1.
    throws += static_cast<int>(lob) + static_cast<int>(spin) + static_cast<int>(force.x > 1e9f);
  }
  void RpcHandleScore(PackedUInt a, PackedUInt b) { scores += a.value + b.value; }
  void RpcSetBallThrown(Side) { ++thrown; }
  int throws = 0;
  std::uint64_t scores = 0;
  int thrown = 0;
};

// Each sync var is registered under its own bit (1, 2, 4), so a set of changed variables fits in
// one mask; 1 + 2 + 4 = 7 names all three. A further variable would need the next free bit, 8.
class BenchBall : public engine::NetworkBehaviour {
 public:
  static constexpr std::uint32_t kRpcPrepare = 0x0FC7E312;
  static void RegisterNetwork(engine::NetworkClass<BenchBall>& net) {
    net.RegisterRpc(kRpcPrepare, "RpcPrepare", &BenchBall::InternalPrepare);
    net.RegisterSyncVar(1, "owner", &BenchBall::owner);
    // The only variable with a change handler. OnLine is empty, so at most the cost of the call
    // itself shows up in the timings.
    net.RegisterSyncVar(2, "drawLobValidLine", &BenchBall::drawLobValidLine, &BenchBall::OnLine);
    net.RegisterSyncVar(4, "standPosition", &BenchBall::standPosition);
  }
  void InternalPrepare() { ++prepares; }
  void OnLine(bool) {}
  engine::SyncVar<Side> owner;
  engine::SyncVar<bool> drawLobValidLine;
  engine::SyncVar<glm::vec3> standPosition;
  int prepares = 0;
};

// Rolls its object along a slowing path for `ticks` physics ticks, then stops.
class Roll : public engine::Component {
 public:
  // The count drops before it is used, so with ticks = 150 the first step moves x by 0.0003 * 149
  // = 0.0447 and the last by 0. Over the whole roll x gains about 3.35 and z loses 0.3. The last
  // tick still moves z and turns the object, so the pose changes on each of the 150 ticks and then
  // stays put.
  void FixedUpdate() override {
    if (ticks <= 0)
      return;
    --ticks;
    Owner().SetPosition(Owner().Position() + glm::vec3(0.0003f * static_cast<float>(ticks), 0.0f, -0.002f));
    Owner().SetRotation(Owner().Rotation() * glm::angleAxis(0.05f, glm::vec3(1, 0, 0)));
  }
  // Zero leaves the component idle until the caller sets a count.
  int ticks = 0;
};

// ---- Each message kind, written and read back ----

template <class M>
void EncodeDecode(benchmark::State& state, const M& message) {
  // One writer serves all iterations, so it has to be cleared before each encode; otherwise
  // messages would pile up behind the first one and the byte count would grow.
  NetWriter w;
  std::size_t bytes = 0;
  for (auto _ : state) {
    w.Clear();
    NetMessage::Encode(message, w);
    // The decoded message goes out of scope before the next Clear, so the bytes it was read from
    // stay unchanged for as long as it is in use.
    const NetMessage::Decoded decoded = NetMessage::Decode(w.View());
    // Keeps the compiler from dropping the decode, whose result is otherwise unused.
    benchmark::DoNotOptimize(decoded.body);
    bytes = w.Size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // Counts the message once per iteration although it is both written and read, so the reported
  // rate is that of full round trips.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Written in the parameter order of CmdThrowBall: vector, lob, spin.
// BM_CallArgumentsReadAndDispatch reads these bytes back through the registered argument list, so
// a change to the command's signature must be made here too.
const std::vector<std::uint8_t> kArguments = [] {
  NetWriter w;
  w.WriteVector3({0.31f, 0.0f, -8.5f});
  w.WriteBool(true);
  w.WriteBool(false);
  return w.Bytes();
}();
const std::vector<std::uint8_t> kFullState(17, 0);
const std::vector<std::uint8_t> kChange = {0x02, 0x01};

void BM_Hello(benchmark::State& s) {
  EncodeDecode(s, NetMessage::Hello{1, 0x12345678, {{"Ball", 1}, {"Player", 2}}});
}
void BM_Welcome(benchmark::State& s) {
  EncodeDecode(s, NetMessage::Welcome{1, 0x12345678, 2});
}
void BM_Refuse(benchmark::State& s) {
  EncodeDecode(s, NetMessage::Refuse{"The host has no room for another player."});
}
void BM_SceneChange(benchmark::State& s) {
  EncodeDecode(s, NetMessage::SceneChange{4, "BocceScene", false});
}
void BM_SceneReady(benchmark::State& s) {
  EncodeDecode(s, NetMessage::SceneReady{4});
}
void BM_Spawn(benchmark::State& s) {
  // Built once outside the timed loop, so filling in the strings and vectors costs the measurement
  // nothing.
  NetMessage::Spawn m;
  m.netId = 12;
  m.templateName = "Ball";
  m.position = {0.0f, 0.2f, 6.7f};
  m.records = {{0, kFullState}};
  EncodeDecode(s, m);
}
void BM_Destroy(benchmark::State& s) {
  EncodeDecode(s, NetMessage::Destroy{12});
}
void BM_Command(benchmark::State& s) {
  NetMessage::Command m;
  m.netId = 3;
  m.callId = BenchPlayer::kCmdThrowBall;
  m.arguments = kArguments;
  EncodeDecode(s, m);
}
void BM_Rpc(benchmark::State& s) {
  NetMessage::Rpc m;
  m.netId = 12;
  m.callId = BenchBall::kRpcPrepare;
  EncodeDecode(s, m);
}
void BM_SyncVars(benchmark::State& s) {
  EncodeDecode(s, NetMessage::SyncVars{12, 0, kChange});
}
void BM_Transform(benchmark::State& s) {
  EncodeDecode(
      s, NetMessage::Transform{{12, 345, {0.4f, 0.2f, -9.1f}, glm::angleAxis(2.0f, glm::vec3(1, 0, 0))}});
}
void BM_TransformExact(benchmark::State& s) {
  // Carries the same position and rotation as BM_Transform, so the two byte counters compare the
  // two encodings of one pose.
  EncodeDecode(s, NetMessage::TransformExact{
                      {12, 346, {0.4f, 0.2f, -9.1f}, glm::angleAxis(2.0f, glm::vec3(1, 0, 0))}});
}
BENCHMARK(BM_Hello);
BENCHMARK(BM_Welcome);
BENCHMARK(BM_Refuse);
BENCHMARK(BM_SceneChange);
BENCHMARK(BM_SceneReady);
BENCHMARK(BM_Spawn);
BENCHMARK(BM_Destroy);
BENCHMARK(BM_Command);
BENCHMARK(BM_Rpc);
BENCHMARK(BM_SyncVars);
BENCHMARK(BM_Transform);
BENCHMARK(BM_TransformExact);

// ---- Arguments and records through the class tables ----

struct Tables {
  // Both classes must be registered before the lookups below, which are dereferenced without a
  // check. The ball is a plain component with no identity and no connection: the record functions
  // are called on it directly.
  Tables() {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    net.Classes().Register<BenchPlayer>("Player");
    net.Classes().Register<BenchBall>("Ball");
    ball = &rt.CreateObject("Ball").AddComponent<BenchBall>();
    ballInfo = net.Classes().Find("Ball");
    throwCall = net.Classes().Find("Player")->FindCall(BenchPlayer::kCmdThrowBall);
  }
  // Must stay declared before net, whose initializer installs the manager into this runtime.
  engine::Runtime rt;
  engine::NetworkManager& net = engine::NetworkManager::Install(rt);
  BenchBall* ball = nullptr;
  const engine::NetworkClassInfo* ballInfo = nullptr;
  const engine::NetCallInfo* throwCall = nullptr;
};

void BM_CallArgumentsReadAndDispatch(benchmark::State& state) {
  Tables t;
  auto& player = t.rt.CreateObject("Player").AddComponent<BenchPlayer>();
  std::vector<engine::NetValue> values;
  for (auto _ : state) {
    // A fresh reader each time starts again at the first argument, while the values vector is
    // reused between iterations.
    engine::NetReader r(kArguments);
    engine::NetworkClassInfo::ReadArguments(t.throwCall->arguments, r, values);
    t.throwCall->invoke(player, values);
  }
  benchmark::DoNotOptimize(player.throws);
}
BENCHMARK(BM_CallArgumentsReadAndDispatch);

void BM_ChangeRecordAllThreeVariables(benchmark::State& state) {
  Tables t;
  t.ball->owner = Side::Client;
  t.ball->standPosition = glm::vec3(0.1f, 0.2f, -9.0f);
  NetWriter w;
  std::vector<engine::NetValue> values;
  std::uint32_t mask = 0;
  for (auto _ : state) {
    w.Clear();
    // The mask is given outright instead of being taken from what has changed, so all three
    // variables are written in every iteration, including drawLobValidLine, which was never
    // assigned.
    t.ballInfo->WriteChanges(*t.ball, 7, w);
    engine::NetReader r(w.View());
    t.ballInfo->ReadChanges(r, mask, values);
    // Puts the values back into the ball they came from, so each iteration starts from the same
    // state and the record keeps its size.
    t.ballInfo->ApplyChanges(*t.ball, mask, values);
  }
  state.counters["bytes"] = static_cast<double>(w.Size());
}
BENCHMARK(BM_ChangeRecordAllThreeVariables);

void BM_FullStateRecord(benchmark::State& state) {
  Tables t;
  NetWriter w;
  std::vector<engine::NetValue> values;
  for (auto _ : state) {
    w.Clear();
    // Takes no mask, unlike WriteChanges. The ball has been given no values here, so the record
    // holds the variables' initial state.
    t.ballInfo->WriteFullState(*t.ball, w);
    engine::NetReader r(w.View());
    t.ballInfo->ReadFullState(r, values);
    t.ballInfo->ApplyFullState(*t.ball, values);
  }
  state.counters["bytes"] = static_cast<double>(w.Size());
}
BENCHMARK(BM_FullStateRecord);

// ---- Two devices over the in-process link ----

struct Match {
  static constexpr double kFrame = 1.0 / 60.0;
  // Over the in-process link, or over ENet on the loopback interface (the sockets are kept to
  // read their byte counters).
  explicit Match(bool overLoopback = false) {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    // Both devices get the same template and class names before either one starts, because a spawn
    // names its template and the receiving side has to build the object from its own registry.
    for (auto* pair : {&hostSide, &clientSide}) {
      pair->rt.TemplateRegistry().Register("Player", [](engine::SceneObject& root) {
        root.AddComponent<engine::NetworkIdentity>();
        root.AddComponent<BenchPlayer>();
      });
      pair->rt.TemplateRegistry().Register("Ball", [](engine::SceneObject& root) {
        root.AddComponent<engine::NetworkIdentity>();
        root.AddComponent<BenchBall>();
        // Carries the host's movement of the ball to the client's copy; the Roll component is
        // added on the host alone.
        root.AddComponent<engine::NetworkTransform>();
      });
      pair->net.Classes().Register<BenchPlayer>("Player");
      pair->net.Classes().Register<BenchBall>("Ball");
      pair->net.SetPlayerTemplate("Player");
    }
    if (overLoopback) {
      std::string error;
      // Port 0 lets the system pick a free port, which the client then learns from the started
      // host's Port(), so parallel runs do not collide.
      auto host = engine::EnetTransport::Listen("127.0.0.1", 0, 2, error);
      // The plain pointer is taken before the move hands the socket to the manager. It owns
      // nothing and serves only to read the byte counter while the match lives.
      hostSocket = host.get();
      hostSide.net.StartHost(std::move(host), engine::NetHostOptions{});
      auto client = engine::EnetTransport::Connect("127.0.0.1", hostSide.net.Port(), error);
      clientSocket = client.get();
      clientSide.net.StartClient(std::move(client));
    } else {
      hostSide.net.StartHost(link.HostEnd(), engine::NetHostOptions{});
      clientSide.net.StartClient(link.ConnectClient());
    }
    // Joining takes several frames, so both sides step until the client has its player, for at
    // most 1000 frames (about 16.7 s of game time).
    for (int i = 0; i < 1000 && !clientSide.net.LocalPlayer(); ++i)
      Step();
  }
  void Step() {
    // The host goes first, so whatever the client sends during its own step can be handled by the
    // host in the next Step at the earliest.
    hostSide.rt.Step(kFrame);
    clientSide.rt.Step(kFrame);
  }
  // Finds the host's copy of the client's player by the connection id the client knows itself
  // under. Neither pointer is checked, so the client must have joined first.
  BenchPlayer& ClientPlayerOnHost() {
    return *hostSide.net.PlayerOf(clientSide.net.LocalConnection())->Owner().GetComponent<BenchPlayer>();
  }

  struct Side {
    engine::Runtime rt;
    engine::NetworkManager& net = engine::NetworkManager::Install(rt);
  };
  // Declared before both sides, so it is destroyed after the managers that use its ends.
  engine::InProcessLink link;
  Side hostSide;
  Side clientSide;
  // Both socket pointers stay null over the in-process link; ThrowTraffic tests for that before
  // reading a counter.
  engine::EnetTransport* hostSocket = nullptr;
  engine::EnetTransport* clientSocket = nullptr;
};

// One rpc with two packed scores from the host to the client (and the host's own copy):
// sending, framing, sequencing, decoding, checks and the handler, without frames in between.
void BM_RpcEndToEndInProcess(benchmark::State& state) {
  // Set up outside the loop, so connecting and spawning the players are not timed.
  Match m;
  BenchPlayer& player = m.ClientPlayerOnHost();
  constexpr int kBatch = 100;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i)
      player.SendRpc(BenchPlayer::kRpcHandleScore, PackedUInt{3}, PackedUInt{1});
    // Updates the two managers directly instead of stepping the runtimes. Each batch is drained
    // before the next is sent, so no queue grows from one iteration to the next.
    m.hostSide.net.Update();
    m.clientSide.net.Update();
  }
  // Counts single rpcs, so the reported rate is per call and not per batch of 100.
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RpcEndToEndInProcess);

// The traffic of one throw between two devices: the ball is prepared, the client throws, the
// ball rolls about 3 s and comes to rest, the host sends the results. The layer's bytes are its
// messages with their 2-byte sequence headers; over loopback the sockets' counters add what ENet
// puts around them (headers, acknowledgements), counted from after the connection is made.
void ThrowTraffic(benchmark::State& state, bool overLoopback) {
  // Assigned anew in each iteration rather than summed, so the counters show the traffic of the
  // last throw alone.
  double layerHostToClient = 0, layerClientToHost = 0, messages = 0, wireHostToClient = 0,
         wireClientToHost = 0;
  for (auto _ : state) {
    // A new match for every iteration keeps the throws independent, but joining and all the frames
    // below are part of the reported time.
    Match m(overLoopback);
    engine::SceneObject* ball = m.hostSide.net.Spawn("Ball", glm::vec3(0.0f, 0.2f, 6.7f));
    // Gives the spawn time to reach the client before the counters are cleared, so that its bytes
    // are not charged to the throw.
    for (int i = 0; i < 10; ++i)
      m.Step();
    m.hostSide.net.ResetStats();
    m.clientSide.net.ResetStats();
    // The socket's counter is not reset with the manager's statistics, so its reading here is
    // subtracted at the end.
    const std::uint64_t hostWire0 = m.hostSocket ? m.hostSocket->WireBytesSent() : 0;
    const std::uint64_t clientWire0 = m.clientSocket ? m.clientSocket->WireBytesSent() : 0;
    BenchBall& b = *ball->GetComponent<BenchBall>();
    b.owner = Side::Client;
    b.SendRpc(BenchBall::kRpcPrepare);
    m.Step();
    // Sent from the client's own player and handled by the host's copy of it. The handler only
    // counts, so the ball's motion comes from Roll and not from the force passed here.
    m.clientSide.net.LocalPlayer()->Owner().GetComponent<BenchPlayer>()->SendCommand(
        BenchPlayer::kCmdThrowBall, glm::vec3(0.3f, 0.0f, -8.0f), false, true);
    m.Step();
    ball->AddComponent<Roll>().ticks = 150;
    // 240 frames of 1/60 s make 4 s, longer than the roll of about 3 s, so the ball's coming to
    // rest is part of the traffic as well.
    for (int i = 0; i < 240; ++i)
      m.Step();
    BenchPlayer& player = m.ClientPlayerOnHost();
    player.SendRpc(BenchPlayer::kRpcSetBallThrown, Side::Client);
    player.SendRpc(BenchPlayer::kRpcHandleScore, PackedUInt{1}, PackedUInt{0});
    // Lets the results go out and any replies come back before the statistics are read.
    for (int i = 0; i < 10; ++i)
      m.Step();
    // Each direction is read from its sender's count, so the two figures do not overlap.
    layerHostToClient = static_cast<double>(m.hostSide.net.Stats().sent.bytes);
    layerClientToHost = static_cast<double>(m.clientSide.net.Stats().sent.bytes);
    messages =
        static_cast<double>(m.hostSide.net.Stats().sent.messages + m.clientSide.net.Stats().sent.messages);
    if (overLoopback) {
      wireHostToClient = static_cast<double>(m.hostSocket->WireBytesSent() - hostWire0);
      wireClientToHost = static_cast<double>(m.clientSocket->WireBytesSent() - clientWire0);
    }
  }
  state.counters["layer_host_to_client"] = layerHostToClient;
  state.counters["layer_client_to_host"] = layerClientToHost;
  state.counters["messages"] = messages;
  if (overLoopback) {
    state.counters["wire_host_to_client"] = wireHostToClient;
    state.counters["wire_client_to_host"] = wireClientToHost;
  }
}
void BM_ThrowTrafficInProcess(benchmark::State& state) {
  ThrowTraffic(state, false);
}
void BM_ThrowTrafficOverLoopback(benchmark::State& state) {
  ThrowTraffic(state, true);
}
BENCHMARK(BM_ThrowTrafficInProcess)->Unit(benchmark::kMillisecond);
// Runs a fixed 20 times, while the in-process variant leaves the number of iterations to the
// library.
BENCHMARK(BM_ThrowTrafficOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
