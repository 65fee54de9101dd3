/*
 * Supplies networked components that record what reaches them, so a test can compare what one
 * device sent with what another received. Each call has a numeric id: RegisterNetwork binds it to
 * a handler, a send passes the same id, and the handler then appends to a vector or raises a
 * counter on its own instance. RegisterTestGame sets up one runtime and its manager, so a test
 * with two devices runs it once for each. The records are plain fields, not sync vars, so the
 * copies of one object on two devices count separately.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkClass.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/PackedUInt.h"
#include "engine/net/SyncVar.h"

namespace net_test {

using engine::PackedUInt;

// The fixed underlying type lets the enum hold any 32-bit value, so a cast such as
// static_cast<TestSide>(-5) is well defined and can be sent as an argument.
enum class TestSide : std::int32_t { None = 0, Server = 1, Client = 2 };

// One call of a kind that carries every argument kind.
struct EveryKind {
  std::int32_t number = 0;
  PackedUInt packed;
  bool flag = false;
  std::string text;
  glm::vec3 vector{0.0f};
  TestSide side = TestSide::None;
  // Floats compare by value here, so -0.0f equals 0.0f. A test that must tell the two apart has to
  // compare the bits as well.
  friend bool operator==(const EveryKind&, const EveryKind&) = default;
};

// A player class with a command and an rpc of every argument kind, and small ones for counting.
class TestPlayer : public engine::NetworkBehaviour {
 public:
  static constexpr std::uint32_t kCmdEveryKind = 0x51A70001;
  static constexpr std::uint32_t kRpcEveryKind = 0x51A70002;
  static constexpr std::uint32_t kCmdCount = 0x51A70003;
  static constexpr std::uint32_t kRpcCount = 0x51A70004;
  static constexpr std::uint32_t kRpcPing = 0x51A70005;
  static constexpr std::uint32_t kCmdSetName = 0x51A70006;
  static constexpr std::uint32_t kCmdPlace = 0x51A70007;

  static void RegisterNetwork(engine::NetworkClass<TestPlayer>& net) {
    net.RegisterCommand(kCmdEveryKind, "CmdEveryKind", &TestPlayer::CmdEveryKind);
    net.RegisterRpc(kRpcEveryKind, "RpcEveryKind", &TestPlayer::RpcEveryKind);
    net.RegisterCommand(kCmdCount, "CmdCount", &TestPlayer::CmdCount);
    net.RegisterRpc(kRpcCount, "RpcCount", &TestPlayer::RpcCount);
    net.RegisterRpc(kRpcPing, "RpcPing", &TestPlayer::RpcPing);
    net.RegisterCommand(kCmdSetName, "CmdSetName", &TestPlayer::CmdSetName);
    net.RegisterCommand(kCmdPlace, "CmdPlace", &TestPlayer::CmdPlace);
  }

  // Any kind other than Command goes out as an rpc.
  void SendEveryKind(engine::NetCallKind kind, const EveryKind& e) {
    if (kind == engine::NetCallKind::Command) {
      // The arguments follow the parameter order of CmdEveryKind, and the rpc below that of
      // RpcEveryKind. A change to one list has to be made in the handler and in EveryKind too.
      SendCommand(kCmdEveryKind, e.number, e.packed, e.flag, e.text, e.vector, e.side);
    } else {
      SendRpc(kRpcEveryKind, e.number, e.packed, e.flag, e.text, e.vector, e.side);
    }
  }

  // Takes its text and vector by const reference, where RpcEveryKind takes them by value, so
  // registration is exercised with both parameter forms.
  void CmdEveryKind(std::int32_t number, PackedUInt packed, bool flag, const std::string& text,
                    const glm::vec3& vector, TestSide side) {
    commands.push_back({number, packed, flag, text, vector, side});
  }
  void RpcEveryKind(std::int32_t number, PackedUInt packed, bool flag, std::string text, glm::vec3 vector,
                    TestSide side) {
    rpcs.push_back({number, packed, flag, std::move(text), vector, side});
  }
  void CmdCount(PackedUInt i) { commandCounts.push_back(i.value); }
  void RpcCount(PackedUInt i) {
    rpcCounts.push_back(i.value);
    // The value is stored first, so the callback already finds it in rpcCounts. Calling an empty
    // std::function would throw, hence the check.
    if (countReceived)
      countReceived();
  }
  void RpcPing() { ++pings; }
  void CmdSetName(std::string name) { names.push_back(std::move(name)); }
  void CmdPlace(glm::vec3 position) { places.push_back(position); }

  // Counters rather than flags, so that a start callback that runs twice shows up as 2.
  void OnStartServer() override { ++startServer; }
  void OnStartClient() override { ++startClient; }
  void OnStartLocalPlayer() override { ++startLocalPlayer; }

  std::vector<EveryKind> commands;
  std::vector<EveryKind> rpcs;
  std::function<void()> countReceived;
  std::vector<std::uint32_t> commandCounts;
  std::vector<std::uint32_t> rpcCounts;
  std::vector<std::string> names;
  std::vector<glm::vec3> places;
  int pings = 0;
  int startServer = 0;
  int startClient = 0;
  int startLocalPlayer = 0;
};

// A ball with three host-owned variables: the owner (bit 1), whether the lob line marker shows
// (bit 2, with a change hook) and where it stands (bit 4), and one rpc without arguments.
class TestBall : public engine::NetworkBehaviour {
 public:
  static constexpr std::uint32_t kRpcPrepare = 0x0FC7E312;

  static void RegisterNetwork(engine::NetworkClass<TestBall>& net) {
    net.RegisterRpc(kRpcPrepare, "RpcPrepare", &TestBall::InternalPrepare);
    // The numbers are separate bits, so one mask can hold any set of the variables: owner and
    // standPosition together are 1 + 4 = 5.
    net.RegisterSyncVar(1, "owner", &TestBall::owner);
    net.RegisterSyncVar(2, "drawLobValidLine", &TestBall::drawLobValidLine, &TestBall::OnDrawLobValidLine);
    net.RegisterSyncVar(4, "standPosition", &TestBall::standPosition);
  }

  // Keeps the value as it is at this moment. Compared with lineFlagAtStartClient, it shows whether
  // the flag changed between the two callbacks.
  void Awake() override { lineFlagAtAwake = drawLobValidLine.Get(); }
  void OnStartClient() override {
    ++startClient;
    lineFlagAtStartClient = drawLobValidLine.Get();
  }
  void OnDrawLobValidLine(bool show) {
    ++hookCalls;
    markerShown = show;
    // True when the variable already held the new value as the hook ran. Each call overwrites it,
    // so it speaks for the latest call only.
    storedWhenHookRan = drawLobValidLine.Get() == show;
  }
  void InternalPrepare() {
    ++prepares;
    lineFlagAtPrepare = drawLobValidLine.Get();
    // Taken inside the call, so a test can see which position and flag were in force when the rpc
    // ran, whatever arrives later.
    positionAtPrepare = Owner().Position();
  }

  engine::SyncVar<TestSide> owner;
  engine::SyncVar<bool> drawLobValidLine;
  engine::SyncVar<glm::vec3> standPosition;

  int hookCalls = 0;
  bool markerShown = false;
  bool storedWhenHookRan = false;
  bool lineFlagAtAwake = false;
  bool lineFlagAtStartClient = false;
  bool lineFlagAtPrepare = false;
  glm::vec3 positionAtPrepare{0.0f};
  int startClient = 0;
  int prepares = 0;
};

// Moves its object along +x at a speed that falls to zero, in physics ticks, then stands still.
class TestMover : public engine::Component {
 public:
  void FixedUpdate() override {
    if (ticksLeft <= 0)
      return;
    // Counted down before the step is worked out: from 3 the steps are 0.0025, 0.0015 and 0.0005,
    // 0.0045 in all. The last tick therefore still moves the object a little.
    --ticksLeft;
    Owner().SetPosition(Owner().Position() +
                        glm::vec3(0.001f * static_cast<float>(ticksLeft) + 0.0005f, 0.0f, 0.0f));
  }
  // Zero keeps the object at rest until a test sets a number of ticks.
  int ticksLeft = 0;
};

inline constexpr const char* kPlayerTemplate = "TestPlayer";
inline constexpr const char* kBallTemplate = "TestBall";

// Classes are registered with the manager and templates with the runtime, so the equal spellings
// are entries in two different registries.
inline void RegisterTestClasses(engine::NetworkManager& net) {
  net.Classes().Register<TestPlayer>("TestPlayer");
  net.Classes().Register<TestBall>("TestBall");
}

// What both devices of a test register: the templates, two scenes, the player template and
// (unless a test declares its own) the networked classes.
inline void RegisterTestGame(engine::Runtime& rt, engine::NetworkManager& net, bool classes = true) {
  rt.TemplateRegistry().Register(kPlayerTemplate, [](engine::SceneObject& root) {
    root.AddComponent<engine::NetworkIdentity>();
    root.AddComponent<TestPlayer>();
    // Lets the player live through a scene change; the ball below does not ask for this.
    root.KeepAcrossSceneLoads();
  });
  rt.TemplateRegistry().Register(kBallTemplate, [](engine::SceneObject& root) {
    root.AddComponent<engine::NetworkIdentity>();
    root.AddComponent<TestBall>();
    root.AddComponent<engine::NetworkTransform>();
  });
  // Each scene creates one object with a name of its own, so finding that object tells which scene
  // was loaded.
  rt.Scenes().Register("Lobby", [](engine::Runtime& w) { w.CreateObject("LobbyThing"); });
  rt.Scenes().Register("Court", [](engine::Runtime& w) { w.CreateObject("CourtThing"); });
  if (classes)
    RegisterTestClasses(net);
  net.SetPlayerTemplate(kPlayerTemplate);
}

// Accepts null and returns null for it, so a lookup that found no player can be passed straight
// in.
inline TestPlayer* PlayerComponent(engine::NetworkIdentity* identity) {
  return identity ? identity->Owner().GetComponent<TestPlayer>() : nullptr;
}

inline TestBall* BallComponent(engine::NetworkIdentity* identity) {
  return identity ? identity->Owner().GetComponent<TestBall>() : nullptr;
}

}  // namespace net_test
