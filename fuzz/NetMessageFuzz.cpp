// Feeds arbitrary bytes to the replication layer's readers. The first byte picks the reader:
//   0  the message decoder: whatever it accepts must write back to exactly the same bytes, and
//      the argument and record blocks it carries go on through the readers of the class tables;
//   1  a change record of a ball-like class: an accepted record, applied to a ball and written
//      again with its mask, must give the same bytes;
//   2  a full-state record of that class, likewise;
//   3  the arguments of one declared call (the second byte picks which), likewise;
//   4  a whole packet arriving at a host from its connected client, through every check of the
//      layer and on to the handlers;
//   5  a whole packet arriving at a client from its host (spawns, rpcs, records, poses).
// Besides the sanitizers' checks, the round trips are asserted; modes 4 and 5 run the real
// receiving code on two runtimes linked in process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/InProcessLink.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/NetworkClassRegistry.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/PackedUInt.h"
#include "engine/net/SyncVar.h"

namespace {

using engine::NetChannel;
using engine::NetReader;
using engine::NetValue;
using engine::NetWriter;
using engine::PackedUInt;

void Check(bool condition) {
  if (!condition)
    std::abort();
}

enum class Side : std::int32_t { None = 0, Server = 1, Client = 2 };

class FuzzPlayer : public engine::NetworkBehaviour {
 public:
  static void RegisterNetwork(engine::NetworkClass<FuzzPlayer>& net) {
    net.RegisterCommand(0x6A46BA0D, "CmdSetBallSet", &FuzzPlayer::TwoArgs);
    net.RegisterCommand(0x7B5D054D, "CmdSetPlayerName", &FuzzPlayer::Name);
    net.RegisterCommand(0x8A8DBDBA, "CmdSpawnBalls", &FuzzPlayer::Owner);
    net.RegisterCommand(0xB70F03C4, "CmdThrowBall", &FuzzPlayer::Throw);
    net.RegisterRpc(0x48BE05B3, "RpcHandleScore", &FuzzPlayer::Score);
    net.RegisterRpc(0x5C874E24, "RpcSetThrowPosition", &FuzzPlayer::Position);
    net.RegisterRpc(0x987C503D, "RpcFlip", &FuzzPlayer::Nothing);
  }
  void TwoArgs(const std::string& id, bool server) { calls += id.size() + server; }
  void Name(std::string name) { calls += name.size(); }
  void Owner(Side side) { calls += static_cast<std::size_t>(side); }
  void Throw(glm::vec3 force, bool lob, bool spin) {
    calls += static_cast<std::size_t>(force.x != 0) + lob + spin;
  }
  void Score(PackedUInt a, PackedUInt b) { calls += a.value + b.value; }
  void Position(const glm::vec3& p) { calls += static_cast<std::size_t>(p.y != 0); }
  void Nothing() { ++calls; }
  std::size_t calls = 0;
};

class FuzzBall : public engine::NetworkBehaviour {
 public:
  static void RegisterNetwork(engine::NetworkClass<FuzzBall>& net) {
    net.RegisterRpc(0x0FC7E312, "RpcPrepare", &FuzzBall::Prepare);
    net.RegisterSyncVar(1, "owner", &FuzzBall::owner);
    net.RegisterSyncVar(2, "drawLobValidLine", &FuzzBall::line, &FuzzBall::OnLine);
    net.RegisterSyncVar(4, "standPosition", &FuzzBall::stand);
    net.RegisterSyncVar(8, "label", &FuzzBall::label);
    net.RegisterSyncVar(16, "points", &FuzzBall::points);
  }
  void Prepare() { ++prepares; }
  void OnLine(bool) { ++hooks; }
  engine::SyncVar<Side> owner;
  engine::SyncVar<bool> line;
  engine::SyncVar<glm::vec3> stand;
  engine::SyncVar<std::string> label;
  engine::SyncVar<PackedUInt> points;
  int prepares = 0;
  int hooks = 0;
};

void RegisterGame(engine::Runtime& rt, engine::NetworkManager& net) {
  rt.TemplateRegistry().Register("FuzzPlayer", [](engine::SceneObject& root) {
    root.AddComponent<engine::NetworkIdentity>();
    root.AddComponent<FuzzPlayer>();
  });
  rt.TemplateRegistry().Register("FuzzBall", [](engine::SceneObject& root) {
    root.AddComponent<engine::NetworkIdentity>();
    root.AddComponent<FuzzBall>();
    root.AddComponent<engine::NetworkTransform>();
  });
  rt.Scenes().Register("FuzzScene", [](engine::Runtime&) {});
  net.Classes().Register<FuzzPlayer>("FuzzPlayer");
  net.Classes().Register<FuzzBall>("FuzzBall");
  net.SetPlayerTemplate("FuzzPlayer");
}

// The readers' side: one table and one ball to read into.
struct Tables {
  Tables() {
    RegisterGame(rt, net);
    ball = &rt.CreateObject("Ball").AddComponent<FuzzBall>();
    ballInfo = net.Classes().Find("FuzzBall");
    for (std::size_t i = 0; i < net.Classes().Count(); ++i) {
      for (const auto& call : net.Classes().At(i)->Calls())
        calls.push_back(&call);
    }
  }
  engine::Runtime rt;
  engine::NetworkManager& net = engine::NetworkManager::Install(rt);
  FuzzBall* ball = nullptr;
  const engine::NetworkClassInfo* ballInfo = nullptr;
  std::vector<const engine::NetCallInfo*> calls;
};

// A host and a client, linked in process, each with its player and the host's ball. Rebuilt when
// the fuzz input got one disconnected (or every so often, so that spawned objects do not pile up).
struct Match {
  static constexpr double kFrame = 1.0 / 60.0;
  Match() {
    RegisterGame(host, hostNet);
    RegisterGame(client, clientNet);
    hostNet.StartHost(link.HostEnd(), engine::NetHostOptions{});
    clientNet.StartClient(link.ConnectClient());
    for (int i = 0; i < 10 && !clientNet.LocalPlayer(); ++i)
      Step();
    hostNet.Spawn("FuzzBall", glm::vec3(0.0f, 0.2f, 6.7f));
    Step();
  }
  void Step() {
    host.Step(kFrame);
    client.Step(kFrame);
  }
  bool Healthy() const { return clientNet.IsConnected() && !hostNet.Connections().empty(); }

  engine::InProcessLink link;
  engine::Runtime host;
  engine::Runtime client;
  engine::NetworkManager& hostNet = engine::NetworkManager::Install(host);
  engine::NetworkManager& clientNet = engine::NetworkManager::Install(client);
  int inputs = 0;
};

Tables& SharedTables() {
  static Tables* tables = [] {
    engine::Log::SetStderrEnabled(false);
    return new Tables();
  }();
  return *tables;
}

void DecodeMessage(std::span<const std::uint8_t> bytes) {
  Tables& t = SharedTables();
  const engine::NetMessage::Decoded decoded = engine::NetMessage::Decode(bytes);
  Check(decoded.Ok() == decoded.error.empty());
  if (!decoded.Ok())
    return;
  NetWriter again;
  engine::NetMessage::Encode(*decoded.body, again);
  Check(again.View().size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), again.View().begin()));
  std::vector<NetValue> values;
  if (const auto* call = std::get_if<engine::NetMessage::Rpc>(&*decoded.body)) {
    for (const auto* info : t.calls) {
      NetReader r(call->arguments);
      engine::NetworkClassInfo::ReadArguments(info->arguments, r, values);
    }
  } else if (const auto* vars = std::get_if<engine::NetMessage::SyncVars>(&*decoded.body)) {
    NetReader r(vars->record);
    std::uint32_t mask = 0;
    t.ballInfo->ReadChanges(r, mask, values);
  } else if (const auto* spawn = std::get_if<engine::NetMessage::Spawn>(&*decoded.body)) {
    for (const auto& record : spawn->records) {
      NetReader r(record.bytes);
      t.ballInfo->ReadFullState(r, values);
    }
  }
}

void ReadChanges(std::span<const std::uint8_t> bytes) {
  Tables& t = SharedTables();
  NetReader r(bytes);
  std::uint32_t mask = 0;
  std::vector<NetValue> values;
  const bool ok = t.ballInfo->ReadChanges(r, mask, values);
  Check(ok == r.Ok());
  if (!ok)
    return;
  t.ballInfo->ApplyChanges(*t.ball, mask, values);
  NetWriter w;
  t.ballInfo->WriteChanges(*t.ball, mask, w);
  Check(w.View().size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), w.View().begin()));
}

void ReadFullState(std::span<const std::uint8_t> bytes) {
  Tables& t = SharedTables();
  NetReader r(bytes);
  std::vector<NetValue> values;
  if (!t.ballInfo->ReadFullState(r, values))
    return;
  t.ballInfo->ApplyFullState(*t.ball, values);
  NetWriter w;
  t.ballInfo->WriteFullState(*t.ball, w);
  Check(w.View().size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), w.View().begin()));
}

void ReadArguments(std::span<const std::uint8_t> bytes) {
  Tables& t = SharedTables();
  if (bytes.empty())
    return;
  const engine::NetCallInfo& call = *t.calls[bytes[0] % t.calls.size()];
  bytes = bytes.subspan(1);
  NetReader r(bytes);
  std::vector<NetValue> values;
  if (!engine::NetworkClassInfo::ReadArguments(call.arguments, r, values))
    return;
  Check(values.size() == call.arguments.size());
  NetWriter w;
  for (const NetValue& v : values)
    w.WriteValue(v);
  Check(w.View().size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), w.View().begin()));
}

void Deliver(std::span<const std::uint8_t> bytes, bool toHost) {
  SharedTables();
  static std::unique_ptr<Match> match;
  if (!match || !match->Healthy() || ++match->inputs > 500) {
    match.reset();
    match = std::make_unique<Match>();
    if (!match->Healthy())
      std::abort();  // the set-up itself must work
  }
  if (bytes.empty())
    return;
  // The first byte picks the channel; the rest is the message, sent as the other side would.
  const NetChannel channel = (bytes[0] & 1) ? NetChannel::Unreliable : NetChannel::Reliable;
  const auto message = bytes.subspan(1);
  if (toHost) {
    match->clientNet.SendRawMessage(engine::kHostConnection, channel, message);
  } else {
    match->hostNet.SendRawMessage(match->clientNet.LocalConnection(), channel, message);
  }
  match->Step();
  match->Step();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      DecodeMessage(rest);
      break;
    case 1:
      ReadChanges(rest);
      break;
    case 2:
      ReadFullState(rest);
      break;
    case 3:
      ReadArguments(rest);
      break;
    case 4:
      Deliver(rest, true);
      break;
    case 5:
      Deliver(rest, false);
      break;
  }
  return 0;
}
