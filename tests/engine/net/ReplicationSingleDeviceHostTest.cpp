// A match on one device: a host with only its in-process local connection, no socket.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/net/InProcessLink.h"
#include "engine/net/NetTestHelpers.h"
#include "engine/net/NetworkManager.h"
#include "support/LogCapture.h"

namespace net_test {
namespace {

using engine::kHostConnection;

// Drives a NetworkManager that is server and client at once, stepping its runtime by hand. The
// fixture installs the manager and registers the test classes, but each test starts the host
// itself, so it can also act before the start. Results are read from the counters and lists kept
// by TestPlayer and TestBall, and from the captured log. Much depends on timing: spawns and
// commands take effect inside the call, while rpcs and scene loads need a step of the runtime. The
// last test builds its own runtime, for a host that has no local player.
class ReplicationSingleDeviceHost : public ::testing::Test {
 protected:
  ReplicationSingleDeviceHost() { RegisterTestGame(rt, net); }

  // Looked up anew at each call, so after a stop and a restart it gives the new player and not a
  // stale pointer.
  TestPlayer* Player() const { return PlayerComponent(net.PlayerOf(kHostConnection)); }

  // The order of these members matters: net is installed into rt, so rt must come first, and the
  // log, built before both, outlives them and still captures during teardown.
  testing_support::LogCapture log;
  engine::Runtime rt;
  engine::NetworkManager& net = engine::NetworkManager::Install(rt);
};

TEST_F(ReplicationSingleDeviceHost, StartsWithItsOwnPlayerAndNoSocket) {
  ASSERT_TRUE(net.StartSingleDeviceHost());
  EXPECT_TRUE(net.IsServer());
  EXPECT_TRUE(net.IsClient());
  EXPECT_TRUE(net.IsConnected());
  EXPECT_EQ(net.Port(), 0);
  // The device's own side is not listed here, although IsConnected holds.
  EXPECT_TRUE(net.Connections().empty());
  // The player exists as soon as the host does, and is this device's.
  TestPlayer* player = Player();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->IsLocalPlayer());
  EXPECT_EQ(net.LocalPlayer(), player->Identity());
  // This device is server, client and owner of the player at once, so each of the three start
  // callbacks has run, and just once.
  EXPECT_EQ(player->startServer, 1);
  EXPECT_EQ(player->startClient, 1);
  EXPECT_EQ(player->startLocalPlayer, 1);
  EXPECT_FALSE(net.StartSingleDeviceHost());  // already running
}

TEST_F(ReplicationSingleDeviceHost, ASpawnStartsInsideTheCallWithTheStateItWasGiven) {
  ASSERT_TRUE(net.StartSingleDeviceHost());
  engine::SceneObject* object = rt.Instantiate(kBallTemplate);
  ASSERT_NE(object, nullptr);
  TestBall& ball = *object->GetComponent<TestBall>();
  // Set between Instantiate and Spawn, so it is part of the starting state: the start callback
  // already sees it, and the hook, which is for later changes, stays silent.
  ball.drawLobValidLine = true;
  ASSERT_TRUE(net.Spawn(*object));
  EXPECT_TRUE(ball.IsSpawned());
  EXPECT_TRUE(ball.IsServer());
  EXPECT_EQ(ball.startClient, 1);
  EXPECT_TRUE(ball.lineFlagAtStartClient);
  EXPECT_EQ(ball.hookCalls, 0);
  EXPECT_EQ(net.Find(ball.NetworkId()), ball.Identity());
  // Spawned by name, too, and found again by id; destroyed, it is forgotten.
  engine::SceneObject* second = net.Spawn(kBallTemplate, glm::vec3(1.0f, 0.0f, 0.0f));
  ASSERT_NE(second, nullptr);
  // The id is copied out before the object is destroyed, because the lookup below must not read it
  // from a dead component.
  const engine::NetId id = second->GetComponent<engine::NetworkIdentity>()->NetworkId();
  EXPECT_NE(id, ball.NetworkId());
  rt.Destroy(*second);
  EXPECT_EQ(net.Find(id), nullptr);
}

TEST_F(ReplicationSingleDeviceHost, ACommandRunsAtOnceAndAnRpcAtTheNextUpdate) {
  ASSERT_TRUE(net.StartSingleDeviceHost());
  TestPlayer& player = *Player();
  player.SendCommand(TestPlayer::kCmdSetName, std::string("Ann"));
  // No step lies between the send and this check, so the command must have run inside SendCommand.
  EXPECT_EQ(player.names, std::vector<std::string>{"Ann"});
  // A string that is not there at all travels as the empty one.
  player.SendCommand(TestPlayer::kCmdSetName, static_cast<const char*>(nullptr));
  EXPECT_EQ(player.names, (std::vector<std::string>{"Ann", ""}));

  // The wrapper makes the argument a packed uint, as RpcCount declares; a plain 1 would count as
  // an int32 and nothing would be sent.
  player.SendRpc(TestPlayer::kRpcCount, PackedUInt{1});
  player.SendRpc(TestPlayer::kRpcCount, PackedUInt{2});
  EXPECT_TRUE(player.rpcCounts.empty());
  rt.Step(1.0 / 60.0);
  EXPECT_EQ(player.rpcCounts, (std::vector<std::uint32_t>{1, 2}));
  rt.Step(1.0 / 60.0);
  EXPECT_EQ(player.rpcCounts.size(), 2u);  // once each
}

TEST_F(ReplicationSingleDeviceHost, AnRpcForAnObjectDestroyedBeforeItRunsIsDroppedQuietly) {
  ASSERT_TRUE(net.StartSingleDeviceHost());
  engine::SceneObject* object = net.Spawn(kBallTemplate);
  ASSERT_NE(object, nullptr);
  // The rpc is still waiting for the next update when the ball is destroyed, so the step below
  // meets a call without a target.
  object->GetComponent<TestBall>()->SendRpc(TestBall::kRpcPrepare);
  rt.Destroy(*object);
  rt.Step(1.0 / 60.0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  EXPECT_EQ(net.Stats().refused, 0u);
}

TEST_F(ReplicationSingleDeviceHost, ASceneChangeMakesItsOwnSideReadyAgainOnceLoaded) {
  ASSERT_TRUE(net.StartSingleDeviceHost());
  // A Ref turns false once its object is destroyed, so it can tell a player that was kept from one
  // made anew.
  const engine::Ref<engine::NetworkIdentity> player(net.PlayerOf(kHostConnection));
  std::vector<engine::ConnectionId> ready;
  net.ClientReady().Connect([&](engine::ConnectionId id) { ready.push_back(id); });
  ASSERT_TRUE(net.ChangeScene("Court"));
  // ChangeScene has returned but the load waits for the next step; in between, the host's own side
  // is not ready.
  EXPECT_FALSE(net.IsReady(kHostConnection));
  Player()->SendRpc(TestPlayer::kRpcPing);  // not ready: it is not run
  rt.Step(1.0 / 60.0);
  EXPECT_EQ(rt.Scenes().ActiveScene().name, "Court");
  EXPECT_TRUE(net.IsReady(kHostConnection));
  EXPECT_EQ(ready, std::vector<engine::ConnectionId>{kHostConnection});
  EXPECT_TRUE(player);  // kept across the load, not made anew
  EXPECT_EQ(net.PlayerOf(kHostConnection), player.Get());
  // An rpc runs one update after it is sent, so a further step shows that the ping was dropped and
  // not merely late.
  rt.Step(1.0 / 60.0);
  EXPECT_EQ(Player()->pings, 0);
  EXPECT_FALSE(net.ChangeScene("Nowhere"));
}

TEST_F(ReplicationSingleDeviceHost, StoppingDestroysTheNetworkedObjects) {
  ASSERT_TRUE(net.StartSingleDeviceHost());
  const engine::Ref<engine::NetworkIdentity> player(net.PlayerOf(kHostConnection));
  engine::SceneObject* ball = net.Spawn(kBallTemplate);
  const engine::Ref<engine::SceneObject> ballRef(ball);
  net.Stop();
  // Checked without a step in between: Stop itself has destroyed the objects by the time it
  // returns.
  EXPECT_FALSE(player);
  EXPECT_FALSE(ballRef);
  EXPECT_FALSE(net.IsActive());
  EXPECT_TRUE(net.StartSingleDeviceHost());  // and it starts again
  EXPECT_NE(Player(), nullptr);
}

// Sends from the wrong device (or with the wrong arguments) are logged and nothing is sent.
TEST_F(ReplicationSingleDeviceHost, MisdirectedAndMistakenSendsAreLoggedAndGoNowhere) {
  struct Case {
    const char* name;
    std::function<void(TestPlayer&)> send;
    const char* text;  // the whole log line
  };
  // These cases need a manager that is not running, so they go through their loop before the host
  // is started below.
  const Case notRunning[] = {
      {"a command on a device that is not a client",
       [](TestPlayer& p) { p.SendCommand(TestPlayer::kCmdSetName, "x"); },
       "Command function CmdSetName called on server."},
      {"an rpc on a device that is not a host", [](TestPlayer& p) { p.SendRpc(TestPlayer::kRpcPing); },
       "RPC Function RpcPing called on client."},
  };
  // Never spawned, even after the host starts; the last case of the second table relies on that.
  TestPlayer& loose = rt.CreateObject("Loose").AddComponent<TestPlayer>();
  for (const Case& c : notRunning) {
    SCOPED_TRACE(c.name);
    // Cleared before each send, so that a line left by an earlier case cannot satisfy this one.
    log.Clear();
    c.send(loose);
    EXPECT_TRUE(LoggedExactly(log, c.text));
  }

  ASSERT_TRUE(net.StartSingleDeviceHost());
  TestPlayer& player = *Player();
  // One byte over the limit: with a limit of 4096 this makes 4097, and the expected line names
  // both numbers.
  const std::string oversize(engine::NetReader::kMaxStringBytes + 1, 'a');
  const Case mistakes[] = {
      {"a packed uint given as an int", [](TestPlayer& p) { p.SendCommand(TestPlayer::kCmdCount, 5); },
       "CmdCount takes (packed uint) but was given (int32); nothing was sent."},
      {"too few arguments", [](TestPlayer& p) { p.SendRpc(TestPlayer::kRpcCount); },
       "RpcCount takes (packed uint) but was given (); nothing was sent."},
      {"an rpc id as a command", [](TestPlayer& p) { p.SendCommand(TestPlayer::kRpcPing); },
       "RpcPing is an rpc, not a command; nothing was sent."},
      {"an undeclared id", [](TestPlayer& p) { p.SendRpc(0x12345678u); },
       "Call 0x12345678 of 'TestPlayer' is not declared by a registered networked class; nothing was sent."},
      {"a NaN", [](TestPlayer& p) { p.SendCommand(TestPlayer::kCmdPlace, glm::vec3(std::nanf(""))); },
       "Command CmdPlace was not sent: at byte 0: float is not finite."},
      {"an oversize string", [&](TestPlayer& p) { p.SendCommand(TestPlayer::kCmdSetName, oversize); },
       "Command CmdSetName was not sent: at byte 0: string of 4097 bytes is longer than 4096."},
      {"a command for an object that is not its own",
       [&](TestPlayer&) { loose.SendCommand(TestPlayer::kCmdSetName, "x"); },
       "Command CmdSetName was not sent: 'Loose' is not spawned."},
  };
  for (const Case& c : mistakes) {
    SCOPED_TRACE(c.name);
    log.Clear();
    c.send(player);
    EXPECT_TRUE(LoggedExactly(log, c.text)) << (log.Entries().empty() ? "" : log.Entries().back().text);
  }
  // An rpc that was queued by mistake would run only now; without this step the empty rpcCounts
  // would prove nothing.
  rt.Step(1.0 / 60.0);
  EXPECT_TRUE(player.names.empty());
  EXPECT_TRUE(player.places.empty());
  EXPECT_TRUE(player.commandCounts.empty());
  EXPECT_TRUE(player.rpcCounts.empty());
}

TEST(ReplicationHostWithoutPlayer, IsAServerButNotAClient) {
  testing_support::LogCapture log;
  engine::Runtime rt;
  engine::NetworkManager& net = engine::NetworkManager::Install(rt);
  RegisterTestGame(rt, net);
  engine::InProcessLink link;
  engine::NetHostOptions options;
  // Without a local player the host is a server only, so the spawned object below gets its server
  // start but no client start, and a command sent from here is turned away.
  options.localPlayer = false;
  ASSERT_TRUE(net.StartHost(link.HostEnd(), options));
  EXPECT_TRUE(net.IsServer());
  EXPECT_FALSE(net.IsClient());
  EXPECT_EQ(net.PlayerOf(kHostConnection), nullptr);
  engine::SceneObject* object = net.Spawn(kPlayerTemplate);
  ASSERT_NE(object, nullptr);
  TestPlayer& player = *object->GetComponent<TestPlayer>();
  EXPECT_EQ(player.startServer, 1);
  EXPECT_EQ(player.startClient, 0);
  player.SendCommand(TestPlayer::kCmdSetName, "x");
  EXPECT_TRUE(LoggedExactly(log, "Command function CmdSetName called on server."));
  // Its rpcs go to the clients only: there is no copy of its own.
  player.SendRpc(TestPlayer::kRpcPing);
  // Gives an rpc the update in which a host with a player of its own would run it; the count still
  // stays at zero.
  rt.Step(1.0 / 60.0);
  EXPECT_EQ(player.pings, 0);
}

}  // namespace
}  // namespace net_test
