// Two devices, a host and a client, each in a runtime of its own, linked in process or by ENet
// over loopback; the same tests run over both links.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ManualWallClock.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetTestHelpers.h"
#include "engine/net/TwoDevices.h"
#include "support/LogCapture.h"

namespace net_test {
namespace {

using engine::kHostConnection;
using engine::NetChannel;
using engine::NetMessage;
using engine::NetWriter;

class ReplicationTest : public ::testing::TestWithParam<Link> {
 protected:
  // The host spawns a ball; true once the client has its copy.
  engine::SceneObject* SpawnBall(const std::function<void(TestBall&)>& set = nullptr) {
    engine::SceneObject* ball =
        d.host.Instantiate(kBallTemplate, glm::vec3(0.0f, 0.2f, 6.7f), glm::quat(1, 0, 0, 0));
    if (!ball)
      return nullptr;
    if (set)
      set(*ball->GetComponent<TestBall>());
    if (!d.hostNet.Spawn(*ball))
      return nullptr;
    if (!d.StepUntil([&] { return d.OnClient(*ball) != nullptr; }))
      return nullptr;
    return ball;
  }
  TestBall* ClientBall(const engine::SceneObject& hostBall) const {
    return BallComponent(d.OnClient(hostBall));
  }

  testing_support::LogCapture log;
  TwoDevices d{GetParam()};
};

TEST_P(ReplicationTest, EachConnectionGetsAPlayerThatKnowsWhoseItIs) {
  int hostSawConnect = 0, clientSawConnect = 0;
  d.hostNet.Connected().Connect([&](engine::ConnectionId) { ++hostSawConnect; });
  d.clientNet.Connected().Connect(
      [&](engine::ConnectionId id) { clientSawConnect += id == kHostConnection; });
  ASSERT_TRUE(d.Connect());
  EXPECT_EQ(hostSawConnect, 1);
  EXPECT_EQ(clientSawConnect, 1);
  const engine::ConnectionId clientId = d.ClientConnection();
  EXPECT_GT(clientId, kHostConnection);
  EXPECT_EQ(d.hostNet.Connections(), std::vector<engine::ConnectionId>{clientId});
  EXPECT_EQ(d.clientNet.Connections(), std::vector<engine::ConnectionId>{kHostConnection});

  struct Expect {
    const char* name;
    TestPlayer* player;
    engine::ConnectionId owner;
    bool server, client, local;
    int startServer, startClient, startLocal;
  };
  const Expect cases[] = {
      {"host's player on the host", d.HostPlayerOnHost(), kHostConnection, true, true, true, 1, 1, 1},
      {"client's player on the host", d.ClientPlayerOnHost(), clientId, true, true, false, 1, 1, 0},
      {"host's player on the client", d.HostPlayerOnClient(), kHostConnection, false, true, false, 0, 1, 0},
      {"client's player on the client", d.ClientPlayerOnClient(), clientId, false, true, true, 0, 1, 1},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.player, nullptr);
    EXPECT_EQ(c.player->OwnerConnection(), c.owner);
    EXPECT_EQ(c.player->IsServer(), c.server);
    EXPECT_EQ(c.player->IsClient(), c.client);
    EXPECT_EQ(c.player->IsLocalPlayer(), c.local);
    EXPECT_EQ(c.player->startServer, c.startServer);
    EXPECT_EQ(c.player->startClient, c.startClient);
    EXPECT_EQ(c.player->startLocalPlayer, c.startLocal);
  }
  EXPECT_EQ(d.HostPlayerOnHost()->NetworkId(), d.HostPlayerOnClient()->NetworkId());
  EXPECT_EQ(d.ClientPlayerOnHost()->NetworkId(), d.ClientPlayerOnClient()->NetworkId());
}

TEST_P(ReplicationTest, ASpawnedBallCarriesItsFullStateAndStoresItWithoutTheHook) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball =
      d.host.Instantiate(kBallTemplate, glm::vec3(0.0f, 0.2f, 6.7f), glm::quat(1, 0, 0, 0));
  ASSERT_NE(ball, nullptr);
  TestBall& hostBall = *ball->GetComponent<TestBall>();
  hostBall.owner = TestSide::Client;
  hostBall.drawLobValidLine = true;
  hostBall.standPosition = glm::vec3(1.0f, -2.0f, 0.5f);
  ASSERT_TRUE(d.hostNet.Spawn(*ball));
  // The host's own side started inside the call.
  EXPECT_TRUE(hostBall.IsSpawned());
  EXPECT_EQ(hostBall.startClient, 1);

  ASSERT_TRUE(d.StepUntil([&] { return ClientBall(*ball) != nullptr; }));
  TestBall& copy = *ClientBall(*ball);
  EXPECT_EQ(copy.owner.Get(), TestSide::Client);
  EXPECT_TRUE(copy.drawLobValidLine.Get());
  EXPECT_EQ(copy.standPosition.Get(), glm::vec3(1.0f, -2.0f, 0.5f));
  EXPECT_EQ(copy.Owner().Position(), glm::vec3(0.0f, 0.2f, 6.7f));
  // Stored, not announced: the marker stays as it was; the state was there when it woke.
  EXPECT_EQ(copy.hookCalls, 0);
  EXPECT_FALSE(copy.markerShown);
  EXPECT_TRUE(copy.lineFlagAtAwake);
  EXPECT_TRUE(copy.lineFlagAtStartClient);
  EXPECT_EQ(copy.startClient, 1);
  EXPECT_FALSE(copy.IsServer());

  // On the wire: the spawn's record is the 17 bytes of the full state, without a mask.
  const auto spawns = d.hostWire->SentOfType(NetMessage::Type::Spawn);
  ASSERT_FALSE(spawns.empty());
  const NetMessage::Decoded decoded = NetMessage::Decode(spawns.back()->Message());
  ASSERT_TRUE(decoded.Ok());
  const auto& spawn = std::get<NetMessage::Spawn>(*decoded.body);
  EXPECT_EQ(spawn.templateName, kBallTemplate);
  ASSERT_EQ(spawn.records.size(), 1u);
  EXPECT_EQ(Bytes(spawn.records[0].bytes.begin(), spawn.records[0].bytes.end()),
            (Bytes{0x02, 0, 0, 0, 0x01, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F}));

  // The next change goes through the hook.
  hostBall.drawLobValidLine = false;
  ASSERT_TRUE(d.StepUntil([&] { return copy.hookCalls == 1; }));
  EXPECT_FALSE(copy.drawLobValidLine.Get());
  EXPECT_TRUE(copy.storedWhenHookRan);
}

TEST_P(ReplicationTest, ChangeRecordsCarryTheirDirtyMasks) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball = SpawnBall();
  ASSERT_NE(ball, nullptr);
  TestBall& hostBall = *ball->GetComponent<TestBall>();
  TestBall& copy = *ClientBall(*ball);
  const engine::NetId id = hostBall.NetworkId();

  struct Change {
    const char* name;
    std::function<void()> apply;
    std::vector<Bytes> records;  // the change records expected on the wire, in order
    int hookCalls;               // on the client, in total so far
  };
  const Change changes[] = {
      {"the line flag", [&] { hostBall.drawLobValidLine = true; }, {{0x02, 0x01}}, 1},
      {"owner and stand",
       [&] {
         hostBall.standPosition = glm::vec3(0.0f, 0.2f, 6.7f);
         hostBall.owner = TestSide::Server;
       },
       {{0x05, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xCD, 0xCC, 0x4C, 0x3E, 0x66, 0x66, 0xD6, 0x40}},
       1},
      {"the same values again",
       [&] {
         hostBall.drawLobValidLine = true;
         hostBall.owner = TestSide::Server;
       },
       {},
       1},
      {"all three",
       [&] {
         hostBall.owner = TestSide::Client;
         hostBall.drawLobValidLine = false;
         hostBall.standPosition = glm::vec3(0.0f);
       },
       {{0x07, 0x02, 0, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
       2},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    d.hostWire->sent.clear();
    c.apply();
    d.Step(30);  // half a second: several sync intervals
    std::vector<Bytes> records;
    for (const auto* sent : d.hostWire->SentOfType(NetMessage::Type::SyncVars)) {
      const NetMessage::Decoded decoded = NetMessage::Decode(sent->Message());
      ASSERT_TRUE(decoded.Ok());
      const auto& m = std::get<NetMessage::SyncVars>(*decoded.body);
      EXPECT_EQ(m.netId, id);
      records.emplace_back(m.record.begin(), m.record.end());
    }
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(copy.owner.Get(), hostBall.owner.Get());
    EXPECT_EQ(copy.drawLobValidLine.Get(), hostBall.drawLobValidLine.Get());
    EXPECT_EQ(copy.standPosition.Get(), hostBall.standPosition.Get());
    EXPECT_EQ(copy.hookCalls, c.hookCalls);
  }
}

TEST_P(ReplicationTest, ChangesGoOutAtMostOncePerSyncIntervalAndEndOnTheLastValue) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball = SpawnBall();
  ASSERT_NE(ball, nullptr);
  TestBall& hostBall = *ball->GetComponent<TestBall>();
  TestBall& copy = *ClientBall(*ball);
  hostBall.SetSyncInterval(0.25);
  d.hostWire->sent.clear();
  // A new value every frame for one second.
  for (int frame = 1; frame <= 60; ++frame) {
    hostBall.standPosition = glm::vec3(static_cast<float>(frame), 0.0f, 0.0f);
    d.Step();
  }
  d.Step(30);
  const std::size_t records = d.hostWire->SentOfType(NetMessage::Type::SyncVars).size();
  // The first change at once, then one per quarter second: 5 in the second, 1 for the last.
  EXPECT_GE(records, 4u);
  EXPECT_LE(records, 6u);
  EXPECT_EQ(copy.standPosition.Get(), glm::vec3(60.0f, 0.0f, 0.0f));
}

TEST_P(ReplicationTest, CommandsAndRpcsArriveInOrderWithEveryArgumentIntact) {
  ASSERT_TRUE(d.Connect());
  const std::vector<EveryKind> cases = EveryKindCases();
  TestPlayer& mine = *d.ClientPlayerOnClient();
  for (const EveryKind& c : cases)
    mine.SendEveryKind(engine::NetCallKind::Command, c);
  TestPlayer& onHost = *d.ClientPlayerOnHost();
  ASSERT_TRUE(d.StepUntil([&] { return onHost.commands.size() >= cases.size(); }));
  ExpectSameCalls(onHost.commands, cases);
  EXPECT_TRUE(mine.commands.empty());  // commands run on the host only

  for (const EveryKind& c : cases)
    onHost.SendEveryKind(engine::NetCallKind::Rpc, c);
  ASSERT_TRUE(
      d.StepUntil([&] { return mine.rpcs.size() >= cases.size() && onHost.rpcs.size() >= cases.size(); }));
  d.Step(5);
  ExpectSameCalls(mine.rpcs, cases);
  ExpectSameCalls(onHost.rpcs, cases);  // the host's own copy
}

// Sends an rpc from its Update once, and records what its player had seen at each point.
class RpcSender : public engine::Component {
 public:
  void Update() override {
    if (!player)
      return;
    if (sent) {
      if (seenNextFrame < 0)
        seenNextFrame = static_cast<int>(player->rpcCounts.size());
      return;
    }
    player->SendRpc(TestPlayer::kRpcCount, PackedUInt{2});
    sent = true;
    seenRightAfter = static_cast<int>(player->rpcCounts.size());
  }
  void LateUpdate() override {
    if (sent && seenAtLateUpdate < 0)
      seenAtLateUpdate = static_cast<int>(player->rpcCounts.size());
  }
  TestPlayer* player = nullptr;
  bool sent = false;
  int seenRightAfter = -1, seenAtLateUpdate = -1, seenNextFrame = -1;
};

TEST_P(ReplicationTest, TheHostRunsItsOwnCommandsAtOnceAndItsOwnRpcsOneUpdateLater) {
  ASSERT_TRUE(d.Connect());
  TestPlayer& hostPlayer = *d.HostPlayerOnHost();
  d.hostWire->sent.clear();
  hostPlayer.SendCommand(TestPlayer::kCmdCount, PackedUInt{5});
  EXPECT_EQ(hostPlayer.commandCounts, std::vector<std::uint32_t>{5});
  d.Step(3);
  EXPECT_TRUE(d.hostWire->SentOfType(NetMessage::Type::Command).empty());
  EXPECT_TRUE(d.HostPlayerOnClient()->commandCounts.empty());

  TestPlayer& player = *d.ClientPlayerOnHost();
  player.SendRpc(TestPlayer::kRpcCount, PackedUInt{1});
  EXPECT_TRUE(player.rpcCounts.empty());
  d.hostNet.Update();
  EXPECT_EQ(player.rpcCounts, std::vector<std::uint32_t>{1});

  // Sent from a component's Update: not yet seen later in that frame, seen in the next one.
  auto& sender = d.host.CreateObject("Sender").AddComponent<RpcSender>();
  sender.player = &player;
  d.Step(2);
  EXPECT_EQ(sender.seenRightAfter, 1);
  EXPECT_EQ(sender.seenAtLateUpdate, 1);
  EXPECT_EQ(sender.seenNextFrame, 2);
  ASSERT_TRUE(d.StepUntil([&] { return d.ClientPlayerOnClient()->rpcCounts.size() == 2; }));
  EXPECT_EQ(d.ClientPlayerOnClient()->rpcCounts, (std::vector<std::uint32_t>{1, 2}));
}

TEST_P(ReplicationTest, AnRpcNeverOvertakesTheStateItWasSentIn) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball = SpawnBall();
  ASSERT_NE(ball, nullptr);
  TestBall& hostBall = *ball->GetComponent<TestBall>();
  TestBall& copy = *ClientBall(*ball);
  // Changed and called in one breath: the client sees the change and the pose first.
  hostBall.drawLobValidLine = true;
  ball->SetPosition(glm::vec3(0.25f, 0.2f, -9.0f));
  hostBall.SendRpc(TestBall::kRpcPrepare);
  ASSERT_TRUE(d.StepUntil([&] { return copy.prepares == 1; }));
  EXPECT_TRUE(copy.lineFlagAtPrepare);
  ExpectSameBits(copy.positionAtPrepare, glm::vec3(0.25f, 0.2f, -9.0f));
  EXPECT_EQ(hostBall.prepares, 1);  // the host's own copy
}

TEST_P(ReplicationTest, AHostOrderedSceneChangeReachesTheClient) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball = SpawnBall();
  ASSERT_NE(ball, nullptr);
  const engine::Ref<engine::SceneObject> clientBall(d.OnClient(*ball)->Owner());
  const engine::Ref<TestPlayer> clientPlayer(d.ClientPlayerOnClient());
  const engine::ConnectionId clientId = d.ClientConnection();
  std::vector<engine::ConnectionId> ready;
  d.hostNet.ClientReady().Connect([&](engine::ConnectionId id) { ready.push_back(id); });

  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  EXPECT_FALSE(d.hostNet.IsReady(clientId));
  // A call made while the client loads is held for it (its player outlives the load); the
  // host's own side, which has loaded before its next network update, gets none.
  d.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount, PackedUInt{7});
  ASSERT_TRUE(d.StepUntil([&] { return d.hostNet.IsReady(clientId) && d.hostNet.IsReady(kHostConnection); }));
  EXPECT_EQ(d.host.Scenes().ActiveScene().name, "Court");
  EXPECT_EQ(d.client.Scenes().ActiveScene().name, "Court");
  EXPECT_NE(d.client.Find("CourtThing"), nullptr);
  EXPECT_EQ(ready.size(), 2u);
  // The ball belonged to the old scene; the players are kept across loads.
  EXPECT_FALSE(clientBall);
  EXPECT_TRUE(clientPlayer);
  EXPECT_EQ(d.clientNet.SpawnedObjects().size(), 2u);

  d.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount, PackedUInt{8});
  ASSERT_TRUE(d.StepUntil([&] { return clientPlayer->rpcCounts.size() >= 2; }));
  d.Step(5);
  EXPECT_EQ(clientPlayer->rpcCounts, (std::vector<std::uint32_t>{7, 8}));
  EXPECT_EQ(d.ClientPlayerOnHost()->rpcCounts, std::vector<std::uint32_t>{8});
  // And objects spawned in the new scene reach it.
  EXPECT_NE(SpawnBall(), nullptr);
}

TEST_P(ReplicationTest, CallsMadeWhileAClientLoadsSlowlyReachItOnceItHasTheScene) {
  ASSERT_TRUE(d.Connect());
  const engine::Ref<TestPlayer> clientPlayer(d.ClientPlayerOnClient());
  const engine::ConnectionId clientId = d.ClientConnection();
  // The client activates each ordered scene 0.5 s of its clock late: 30 frames.
  d.clientNet.SetSceneLoadDelay(0.5);
  std::vector<std::string> sceneAtCall;
  clientPlayer->countReceived = [&] { sceneAtCall.push_back(d.client.Scenes().ActiveScene().name); };

  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  d.Step(10);
  EXPECT_NE(d.client.Scenes().ActiveScene().name, "Court");
  EXPECT_FALSE(d.hostNet.IsReady(clientId));
  d.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount, PackedUInt{1});
  d.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount, PackedUInt{2});
  d.Step(10);
  EXPECT_TRUE(clientPlayer->rpcCounts.empty());
  ASSERT_TRUE(d.StepUntil([&] { return clientPlayer->rpcCounts.size() == 2; }));
  EXPECT_EQ(clientPlayer->rpcCounts, (std::vector<std::uint32_t>{1, 2}));
  // Not before the scene they were made in was there.
  EXPECT_EQ(sceneAtCall, (std::vector<std::string>{"Court", "Court"}));

  // Another order while a call is held: the call goes first, before the order that replaces
  // the scene it was made in, and nothing is sent twice.
  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  d.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount, PackedUInt{3});
  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  d.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount, PackedUInt{4});
  ASSERT_TRUE(
      d.StepUntil([&] { return d.hostNet.IsReady(clientId) && clientPlayer->rpcCounts.size() >= 4; }));
  d.Step(5);
  EXPECT_EQ(clientPlayer->rpcCounts, (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST_P(ReplicationTest, CallsOnObjectsSpawnedWhileAClientLoadsFollowTheirSpawns) {
  // The round change of a match: the host has the new scene at once and starts the round in it
  // (spawns its balls, prepares the first) while the client still loads. Those calls must reach
  // the client after the spawns it gets once ready, or it never learns the round began.
  ASSERT_TRUE(d.Connect());
  const engine::ConnectionId clientId = d.ClientConnection();
  d.clientNet.SetSceneLoadDelay(0.5);
  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  ASSERT_TRUE(d.StepUntil([&] { return d.hostNet.IsReady(kHostConnection); }));
  ASSERT_FALSE(d.hostNet.IsReady(clientId));
  engine::SceneObject* ball =
      d.host.Instantiate(kBallTemplate, glm::vec3(0.0f, 0.2f, 6.7f), glm::quat(1, 0, 0, 0));
  ASSERT_NE(ball, nullptr);
  ASSERT_TRUE(d.hostNet.Spawn(*ball));
  ball->GetComponent<TestBall>()->SendRpc(TestBall::kRpcPrepare);
  // A call that places an object runs, late, on the object as it is now: the pose of now must
  // win over what the late call did.
  d.ClientPlayerOnClient()->countReceived = [&] {
    if (engine::NetworkIdentity* copy = d.OnClient(*ball))
      copy->Owner().SetPosition(glm::vec3(9.0f));
  };
  d.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount, PackedUInt{5});
  ball->SetPosition(glm::vec3(0.5f, 0.2f, 4.0f));
  d.Step(10);
  EXPECT_EQ(d.OnClient(*ball), nullptr);

  ASSERT_TRUE(d.StepUntil([&] { return d.hostNet.IsReady(clientId) && d.OnClient(*ball) != nullptr; }));
  d.Step(5);
  EXPECT_EQ(ClientBall(*ball)->prepares, 1);
  EXPECT_EQ(d.ClientPlayerOnClient()->rpcCounts, std::vector<std::uint32_t>{5});
  ExpectSameBits(d.OnClient(*ball)->Owner().Position(), glm::vec3(0.5f, 0.2f, 4.0f));
  d.ClientPlayerOnClient()->countReceived = nullptr;

  // A second order before the client had the first: a call for an object spawned meanwhile that
  // outlives the load waits for its spawn after the next one, it is not lost to the order.
  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  ASSERT_TRUE(d.StepUntil([&] { return d.hostNet.IsReady(kHostConnection); }));
  engine::SceneObject* late =
      d.host.Instantiate(kBallTemplate, glm::vec3(2.0f, 0.2f, 6.7f), glm::quat(1, 0, 0, 0));
  ASSERT_NE(late, nullptr);
  late->KeepAcrossSceneLoads();
  ASSERT_TRUE(d.hostNet.Spawn(*late));
  late->GetComponent<TestBall>()->SendRpc(TestBall::kRpcPrepare);
  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  ASSERT_TRUE(d.StepUntil([&] { return d.hostNet.IsReady(clientId) && d.OnClient(*late) != nullptr; }));
  d.Step(5);
  EXPECT_EQ(ClientBall(*late)->prepares, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_P(ReplicationTest, AClientThatCannotKeepUpWithTheSceneOrderIsEndedAsLost) {
  // What the match waits for can no longer arrive: the host ends the connection, and both
  // sides hear it as lost, instead of waiting for ever.
  struct Case {
    const char* name;
    std::function<void(TwoDevices&)> stall;
  };
  const std::vector<Case> cases = {
      {"never reports the scene loaded", [](TwoDevices& two) { two.clientNet.SetSceneLoadDelay(1.0e6); }},
      {"needs more held calls than are kept",
       [](TwoDevices& two) {
         two.clientNet.SetSceneLoadDelay(0.5);
         two.hostNet.ChangeScene("Court");
         for (std::size_t i = 0; i <= engine::NetworkManager::kMaxHeldCalls; ++i)
           two.ClientPlayerOnHost()->SendRpc(TestPlayer::kRpcCount,
                                             PackedUInt{static_cast<std::uint32_t>(i)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoDevices devices{GetParam()};
    // The host judges a slow load by the wall clock: one frame of it per step here.
    const auto wall = std::make_shared<engine::ManualWallClock>();
    devices.host.SetWallClock(wall);
    ASSERT_TRUE(devices.Connect());
    const engine::Ref<TestPlayer> clientPlayer(devices.ClientPlayerOnClient());
    std::vector<engine::DisconnectReason> hostHeard, clientHeard;
    devices.hostNet.Disconnected().Connect(
        [&](engine::ConnectionId, engine::DisconnectReason r) { hostHeard.push_back(r); });
    devices.clientNet.Disconnected().Connect(
        [&](engine::ConnectionId, engine::DisconnectReason r) { clientHeard.push_back(r); });
    const std::size_t errorsBefore = log.Count(engine::LogLevel::Error);
    c.stall(devices);
    if (devices.hostNet.NetworkScene().empty()) {
      ASSERT_TRUE(devices.hostNet.ChangeScene("Court"));
    }
    const int frames = static_cast<int>((engine::NetworkManager::kSceneLoadSeconds + 5.0) * 60.0);
    ASSERT_TRUE(devices.StepUntil(
        [&] {
          wall->Advance(TwoDevices::kFrame);
          return !hostHeard.empty() && !clientHeard.empty();
        },
        frames));
    EXPECT_EQ(hostHeard, std::vector<engine::DisconnectReason>{engine::DisconnectReason::Lost});
    EXPECT_EQ(clientHeard, std::vector<engine::DisconnectReason>{engine::DisconnectReason::Lost});
    EXPECT_FALSE(devices.clientNet.IsActive());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), errorsBefore + 1);
  }
}

TEST_P(ReplicationTest, ACallHeldForAnObjectTheSceneLoadDestroysIsDroppedQuietly) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball = SpawnBall();
  ASSERT_NE(ball, nullptr);
  const engine::Ref<engine::SceneObject> clientBall(d.OnClient(*ball)->Owner());
  const engine::ConnectionId clientId = d.ClientConnection();
  d.clientNet.SetSceneLoadDelay(0.5);
  ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
  // Made before the host's own load takes the ball away: held for the loading client.
  ball->GetComponent<TestBall>()->SendRpc(TestBall::kRpcPrepare);
  ASSERT_TRUE(d.StepUntil([&] { return d.hostNet.IsReady(clientId); }));
  d.Step(5);
  EXPECT_FALSE(clientBall);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_P(ReplicationTest, TransformSyncFollowsAMovingBallAndEndsOnItsExactRestingPose) {
  ASSERT_TRUE(d.Connect());
  engine::SceneObject* ball = SpawnBall();
  ASSERT_NE(ball, nullptr);
  engine::SceneObject& copy = d.OnClient(*ball)->Owner();
  const glm::vec3 start = ball->Position();
  auto& mover = ball->AddComponent<TestMover>();
  mover.ticksLeft = 50;  // one second of physics ticks
  d.hostWire->sent.clear();

  d.Step(30);
  const float travelled = ball->Position().x - start.x;
  ASSERT_GT(travelled, 0.5f);
  EXPECT_GT(copy.Position().x - start.x, 0.7f * travelled);
  EXPECT_LE(copy.Position().x, ball->Position().x);
  d.Step(30);
  // About 20 updates a second while it moves, on the unreliable channel.
  const auto moving = d.hostWire->SentOfType(NetMessage::Type::Transform);
  EXPECT_GE(moving.size(), 18u);
  EXPECT_LE(moving.size(), 21u);
  for (const auto* m : moving)
    EXPECT_EQ(m->channel, NetChannel::Unreliable);

  ASSERT_TRUE(
      d.StepUntil([&] { return !d.hostWire->SentOfType(NetMessage::Type::TransformExact).empty(); }, 30));
  d.Step(5);
  ExpectSameBits(copy.Position(), ball->Position());
  EXPECT_EQ(copy.Rotation(), ball->Rotation());
  const auto exact = d.hostWire->SentOfType(NetMessage::Type::TransformExact);
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact[0]->channel, NetChannel::Reliable);

  // At rest: nothing at all.
  d.hostWire->sent.clear();
  d.Step(60);
  EXPECT_TRUE(d.hostWire->SentOfType(NetMessage::Type::Transform).empty());
  EXPECT_TRUE(d.hostWire->SentOfType(NetMessage::Type::TransformExact).empty());

  // Put somewhere else after a long rest (as a ball is put back on the throwing spot): the move is
  // seen and ends in its exact pose on the client.
  ball->SetPosition(ball->Position() + glm::vec3(0.0f, 0.0f, 1.0f));
  ASSERT_TRUE(
      d.StepUntil([&] { return !d.hostWire->SentOfType(NetMessage::Type::TransformExact).empty(); }, 30));
  d.Step(5);
  ExpectSameBits(copy.Position(), ball->Position());
}

TEST_P(ReplicationTest, MisdirectedCallsAreLoggedAsWrittenAndIgnored) {
  ASSERT_TRUE(d.Connect());
  TestPlayer& mine = *d.ClientPlayerOnClient();
  TestPlayer& hostPlayer = *d.HostPlayerOnHost();

  // A client cannot send an rpc.
  mine.SendRpc(TestPlayer::kRpcPing);
  EXPECT_TRUE(LoggedExactly(log, "RPC Function RpcPing called on client."));

  // A command that reaches a client, and an rpc that reaches the host.
  const Bytes command = CallBytes<NetMessage::Command>(mine.NetworkId(), TestPlayer::kCmdSetName,
                                                       [](NetWriter& w) { w.WriteString("x"); });
  d.hostNet.SendRawMessage(d.ClientConnection(), NetChannel::Reliable, command);
  const Bytes rpc = CallBytes<NetMessage::Rpc>(hostPlayer.NetworkId(), TestPlayer::kRpcPing, nullptr);
  d.clientNet.SendRawMessage(kHostConnection, NetChannel::Reliable, rpc);
  ASSERT_TRUE(d.StepUntil([&] {
    return LoggedExactly(log, "Command CmdSetName called on client.") &&
           LoggedExactly(log, "RPC RpcPing called on server.");
  }));
  d.Step(5);
  EXPECT_TRUE(mine.names.empty());
  EXPECT_EQ(hostPlayer.pings, 0);
  EXPECT_EQ(d.HostPlayerOnClient()->pings, 0);
  EXPECT_TRUE(d.clientNet.IsConnected());
}

TEST_P(ReplicationTest, BadCommandsAreRefusedOneByOneWhileTheMatchGoesOn) {
  ASSERT_TRUE(d.Connect());
  TestPlayer& mine = *d.ClientPlayerOnClient();
  TestPlayer& mineOnHost = *d.ClientPlayerOnHost();
  TestPlayer& hostPlayer = *d.HostPlayerOnHost();
  const engine::NetId me = mine.NetworkId();
  const std::string oversize(engine::NetReader::kMaxStringBytes + 1, 'a');
  struct Case {
    const char* name;
    Bytes message;
    const char* reason;
  };
  const Case cases[] = {
      {"a command for another player",
       CallBytes<NetMessage::Command>(hostPlayer.NetworkId(), TestPlayer::kCmdSetName,
                                      [](NetWriter& w) { w.WriteString("intruder"); }),
       "which connection 1 owns"},
      {"an unknown network id",
       CallBytes<NetMessage::Command>(9999, TestPlayer::kCmdSetName,
                                      [](NetWriter& w) { w.WriteString("x"); }),
       "for object 9999, which does not exist"},
      {"a NaN vector",
       CallBytes<NetMessage::Command>(me, TestPlayer::kCmdPlace,
                                      [](NetWriter& w) {
                                        w.WriteVector3({0.0f, std::nanf(""), 1.0f});
                                      }),
       "float is not finite"},
      {"an oversize string",
       CallBytes<NetMessage::Command>(me, TestPlayer::kCmdSetName,
                                      [&](NetWriter& w) { w.WriteString(oversize); }),
       "is longer than 4096"},
      {"an argument of another kind",
       CallBytes<NetMessage::Command>(me, TestPlayer::kCmdSetName, [](NetWriter& w) { w.WriteBool(true); }),
       "the arguments of CmdSetName"},
      {"a missing argument", CallBytes<NetMessage::Command>(me, TestPlayer::kCmdPlace, nullptr),
       "needs 4 bytes, 0 left"},
      {"an extra argument",
       CallBytes<NetMessage::Command>(me, TestPlayer::kCmdCount,
                                      [](NetWriter& w) {
                                        w.WritePackedUInt(1);
                                        w.WriteBool(true);
                                      }),
       "1 bytes left over"},
      {"an undeclared call", CallBytes<NetMessage::Command>(me, 0xDEADBEEF, nullptr),
       "declares no call 0xDEADBEEF"},
      {"an rpc sent as a command", CallBytes<NetMessage::Command>(me, TestPlayer::kRpcPing, nullptr),
       "is an rpc"},
      {"a component it does not have", CallBytes<NetMessage::Command>(me, TestPlayer::kCmdCount, nullptr, 3),
       "has no such component"},
      {"a kind only the host sends", Encoded(NetMessage::Destroy{me}), "only the host sends Destroy"},
      {"an unknown message type", Bytes{0xEE, 1, 2}, "unknown message type 238"},
      {"a second handshake", Encoded(NetMessage::Hello{1, 0, {}}), "a second Hello"},
  };
  std::uint32_t good = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    d.clientNet.SendRawMessage(kHostConnection, NetChannel::Reliable, c.message);
    mine.SendCommand(TestPlayer::kCmdCount, PackedUInt{++good});
    ASSERT_TRUE(d.StepUntil(
        [&] { return !mineOnHost.commandCounts.empty() && mineOnHost.commandCounts.back() == good; }));
    EXPECT_TRUE(log.Contains(c.reason));
    EXPECT_TRUE(log.Contains("Refused a message from connection " + std::to_string(d.ClientConnection())));
  }
  EXPECT_TRUE(hostPlayer.names.empty());
  EXPECT_TRUE(mineOnHost.names.empty());
  EXPECT_TRUE(mineOnHost.places.empty());
  EXPECT_EQ(d.hostNet.Stats().refused, std::size(cases));
  EXPECT_EQ(d.hostNet.Connections(), std::vector<engine::ConnectionId>{d.ClientConnection()});
}

TEST_P(ReplicationTest, APeerThatKeepsSendingBadMessagesIsDisconnected) {
  ASSERT_TRUE(d.Connect());
  const engine::ConnectionId clientId = d.ClientConnection();
  const engine::Ref<engine::NetworkIdentity> playerOnHost(d.hostNet.PlayerOf(clientId));
  std::vector<engine::DisconnectReason> hostSaw, clientSaw;
  d.hostNet.Disconnected().Connect(
      [&](engine::ConnectionId, engine::DisconnectReason r) { hostSaw.push_back(r); });
  d.clientNet.Disconnected().Connect(
      [&](engine::ConnectionId, engine::DisconnectReason r) { clientSaw.push_back(r); });
  // Twenty in a row are forgiven.
  for (int i = 0; i < engine::BadMessageLimiter::kLimit; ++i) {
    d.clientNet.SendRawMessage(kHostConnection, NetChannel::Reliable, Bytes{0xEE});
  }
  d.Step(10);
  EXPECT_TRUE(d.clientNet.IsConnected());
  EXPECT_TRUE(hostSaw.empty());
  d.clientNet.SendRawMessage(kHostConnection, NetChannel::Reliable, Bytes{0xEE});
  ASSERT_TRUE(d.StepUntil([&] { return !clientSaw.empty() && !hostSaw.empty(); }));
  EXPECT_EQ(hostSaw, std::vector<engine::DisconnectReason>{engine::DisconnectReason::BadMessages});
  EXPECT_EQ(clientSaw, std::vector<engine::DisconnectReason>{engine::DisconnectReason::BadMessages});
  EXPECT_FALSE(d.clientNet.IsActive());
  EXPECT_FALSE(playerOnHost);
  EXPECT_TRUE(d.clientNet.SpawnedObjects().empty());
  EXPECT_TRUE(log.Contains("it keeps sending messages that are refused"));
}

INSTANTIATE_TEST_SUITE_P(Replication, ReplicationTest, ::testing::Values(Link::Local, Link::Enet),
                         [](const auto& p) { return LinkName(p.param); });

}  // namespace
}  // namespace net_test
