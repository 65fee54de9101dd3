// How connections end and who may join, over the in-process link (where a crash can be staged
// without waiting for a socket's timeout).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/NetTestHelpers.h"
#include "engine/net/TwoDevices.h"
#include "support/FrameWallClock.h"
#include "support/LogCapture.h"

namespace net_test {
namespace {

using engine::ConnectionId;
using engine::DisconnectReason;
using engine::kHostConnection;

// Joins a host and one client before each test and records how each side learns of an ending.
// Disconnected gives a reason for every ending these tests stage, while ConnectionLost is expected
// only when the other side vanished. The handlers are attached after the join, so the lists start
// empty.
class ReplicationConnections : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a pair that
    // never joined.
    ASSERT_TRUE(d.Connect());
    clientId = d.ClientConnection();
    d.hostNet.Disconnected().Connect([&](ConnectionId id, DisconnectReason r) {
      hostSaw.push_back({id, r});
    });
    d.hostNet.ConnectionLost().Connect([&](ConnectionId id) { hostLost.push_back(id); });
    d.clientNet.Disconnected().Connect([&](ConnectionId id, DisconnectReason r) {
      clientSaw.push_back({id, r});
    });
    d.clientNet.ConnectionLost().Connect([&](ConnectionId id) { clientLost.push_back(id); });
  }

  // Declared before the devices, so it is built first and destroyed last and also captures what
  // they log while starting and closing.
  testing_support::LogCapture log;
  TwoDevices d{Link::Local};
  ConnectionId clientId = engine::kNoConnection;
  std::vector<std::pair<ConnectionId, DisconnectReason>> hostSaw, clientSaw;
  std::vector<ConnectionId> hostLost, clientLost;
};

TEST_F(ReplicationConnections, AClientThatVanishesIsLostAndItsPlayerGoes) {
  // A Ref turns false when its object is destroyed, so it can be asked after the player has gone,
  // where a plain pointer would dangle.
  const engine::Ref<engine::NetworkIdentity> player(d.hostNet.PlayerOf(clientId));
  ASSERT_TRUE(player);
  d.clientWire->Crash();
  // The host learns of the crash while it is stepped, not inside Crash itself.
  ASSERT_TRUE(d.StepUntil([&] { return !hostSaw.empty(); }));
  EXPECT_EQ(hostSaw,
            (std::vector<std::pair<ConnectionId, DisconnectReason>>{{clientId, DisconnectReason::Lost}}));
  EXPECT_EQ(hostLost, std::vector<ConnectionId>{clientId});
  EXPECT_FALSE(player);
  EXPECT_TRUE(d.hostNet.Connections().empty());
  // The host plays on by itself.
  EXPECT_TRUE(d.hostNet.IsActive());
  // The host's own player belongs to kHostConnection, which Connections() does not list: the list
  // is empty while this player lives on.
  EXPECT_NE(d.hostNet.PlayerOf(kHostConnection), nullptr);
}

TEST_F(ReplicationConnections, AClientWhoseHostVanishesLosesTheMatchAndItsObjects) {
  // The client's own copy of the host's player. It must go too, because a client without its host
  // has no match left, whereas a host goes on after losing a client.
  const engine::Ref<engine::NetworkIdentity> hostPlayerCopy(d.clientNet.PlayerOf(kHostConnection));
  d.hostWire->Crash();
  ASSERT_TRUE(d.StepUntil([&] { return !clientSaw.empty(); }));
  EXPECT_EQ(
      clientSaw,
      (std::vector<std::pair<ConnectionId, DisconnectReason>>{{kHostConnection, DisconnectReason::Lost}}));
  EXPECT_EQ(clientLost, std::vector<ConnectionId>{kHostConnection});
  EXPECT_FALSE(d.clientNet.IsActive());
  EXPECT_FALSE(hostPlayerCopy);
  EXPECT_TRUE(d.clientNet.SpawnedObjects().empty());
}

TEST_F(ReplicationConnections, LeavingOnPurposeIsNotALostConnection) {
  const engine::Ref<engine::NetworkIdentity> player(d.hostNet.PlayerOf(clientId));
  d.clientNet.Stop();
  // Stop removes the client's objects at once, before any step; the host hears of it only in the
  // steps that follow.
  EXPECT_TRUE(d.clientNet.SpawnedObjects().empty());
  ASSERT_TRUE(d.StepUntil([&] { return !hostSaw.empty(); }));
  EXPECT_EQ(hostSaw,
            (std::vector<std::pair<ConnectionId, DisconnectReason>>{{clientId, DisconnectReason::Closed}}));
  // Checked after the disconnect has arrived, so an empty list means that no loss was reported,
  // not that it is still on its way.
  EXPECT_TRUE(hostLost.empty());
  EXPECT_FALSE(player);

  // And the other way round: the host stops, the client hears it closed.
  TwoDevices again(Link::Local);
  // The first pair's client has already stopped, so the other direction needs a newly joined pair.
  ASSERT_TRUE(again.Connect());
  std::vector<DisconnectReason> reasons;
  int lost = 0;
  again.clientNet.Disconnected().Connect([&](ConnectionId, DisconnectReason r) { reasons.push_back(r); });
  again.clientNet.ConnectionLost().Connect([&](ConnectionId) { ++lost; });
  again.hostNet.Stop();
  EXPECT_TRUE(again.hostNet.SpawnedObjects().empty());
  ASSERT_TRUE(again.StepUntil([&] { return !reasons.empty(); }));
  EXPECT_EQ(reasons, std::vector<DisconnectReason>{DisconnectReason::Closed});
  EXPECT_EQ(lost, 0);
}

TEST_F(ReplicationConnections, AClientBeyondTheMaximumIsToldTheMatchIsFull) {
  // A third device with its own runtime, which shares nothing with the pair except the in-process
  // link.
  engine::Runtime late;
  engine::NetworkManager& lateNet = engine::NetworkManager::Install(late);
  RegisterTestGame(late, lateNet);
  std::vector<DisconnectReason> reasons;
  lateNet.Disconnected().Connect([&](ConnectionId, DisconnectReason r) { reasons.push_back(r); });
  ASSERT_TRUE(lateNet.StartClient(d.InProcessLinkForMoreClients().ConnectClient()));
  ASSERT_TRUE(d.StepUntil([&] {
    // StepUntil steps only the pair, so the late device is stepped inside the condition. Without
    // this it would never read the host's answer.
    late.Step(TwoDevices::kFrame);
    return !reasons.empty();
  }));
  EXPECT_EQ(reasons, std::vector<DisconnectReason>{DisconnectReason::Full});
  EXPECT_TRUE(log.Contains("The host refused this device: The host has no room for another player."));
  EXPECT_EQ(d.hostNet.Connections(), std::vector<ConnectionId>{clientId});
  // The refused device never became a connection of the host, so the host reports no ending for it
  // either.
  EXPECT_TRUE(hostSaw.empty());
}

// A peer that is not a client of this layer: it never says Hello, or says something else first.
TEST(ReplicationHandshakeRules, APeerThatSkipsTheHandshakeIsDropped) {
  // The silent peer has to be dropped by the time limit, the speaking one by its first message.
  for (const bool speaksFirst : {false, true}) {
    SCOPED_TRACE(speaksFirst ? "speaks out of turn" : "stays silent");
    testing_support::LogCapture log;
    TwoDevices d(Link::Local);
    // Handshakes are timed by the wall clock; here it is the host's own.
    d.host.SetWallClock(std::make_shared<testing_support::FrameWallClock>(d.host));
    ASSERT_TRUE(d.StartHost());
    std::unique_ptr<engine::NetTransport> stranger = d.InProcessLinkForMoreClients().ConnectClient();
    if (speaksFirst) {
      Bytes packet = {0, 0};  // the sequence header
      const Bytes ping = CallBytes<engine::NetMessage::Rpc>(1, TestPlayer::kRpcPing, nullptr);
      packet.insert(packet.end(), ping.begin(), ping.end());
      stranger->Send(1, engine::NetChannel::Reliable, packet);
    }
    // 99 stands for "not dropped yet"; the loop ends as soon as a disconnect replaces it.
    std::uint32_t code = 99;
    double at = 0.0;
    // The limit makes a host that never drops the peer fail the check on the code below instead of
    // looping forever.
    for (int frame = 0; frame < 1200 && code == 99; ++frame) {
      d.host.Step(TwoDevices::kFrame);
      engine::NetTransportEvent e;
      // The stranger is a bare transport with no runtime behind it, so the test has to poll it by
      // hand after each host frame.
      while (stranger->Poll(e)) {
        if (e.type == engine::NetTransportEvent::Type::Disconnected) {
          code = e.code;
          at = d.host.Clock().RealTime();
        }
      }
    }
    EXPECT_EQ(code, static_cast<std::uint32_t>(DisconnectReason::Refused));
    if (speaksFirst) {
      // Far below the time limit, which shows that the message itself ended the connection.
      EXPECT_LT(at, 0.1);
      EXPECT_TRUE(log.Contains("it sent Rpc before the handshake"));
    } else {
      // Not before the limit and at most 0.1 s after it, so both an early and a late drop fail.
      EXPECT_GT(at, engine::NetworkManager::kHandshakeSeconds);
      EXPECT_LT(at, engine::NetworkManager::kHandshakeSeconds + 0.1);
      EXPECT_TRUE(log.Contains("it did not finish the handshake in time"));
    }
    // The Rpc sent out of turn names the ping handler, so a count of zero shows that it was
    // dropped without being carried out.
    EXPECT_EQ(d.HostPlayerOnHost()->pings, 0);
  }
}

// A client that joins after the host chose a scene loads it, unless it shows that scene already.
TEST(ReplicationLateJoin, AClientJoiningLaterLoadsTheNetworkSceneUnlessItShowsItAlready) {
  for (const bool alreadyThere : {false, true}) {
    SCOPED_TRACE(alreadyThere ? "already in the scene" : "in another scene");
    TwoDevices d(Link::Local);
    ASSERT_TRUE(d.StartHost());
    ASSERT_TRUE(d.hostNet.ChangeScene("Court"));
    // Gives the host frames to finish the change, so the client joins a match whose scene is
    // already settled.
    d.Step(2);
    ASSERT_TRUE(d.hostNet.IsReady(kHostConnection));
    d.client.Scenes().LoadSceneNow(alreadyThere ? "Court" : "Lobby");
    // Refers to the object made by the client's own load. Loading even the same scene again would
    // replace that object, so the reference tells "kept" from "loaded again", which the scene's
    // name cannot.
    const engine::Ref<engine::SceneObject> before(d.client.Find(alreadyThere ? "CourtThing" : "LobbyThing"));
    int loads = 0;
    // Attached after the client's own load, so only scene changes caused by joining are counted.
    d.client.Scenes().ActiveSceneChanged().Connect(
        [&](const engine::Scene&, const engine::Scene&) { ++loads; });
    ASSERT_TRUE(d.StartClient());
    // Waits for both players on the client, so the scene is checked once the objects of the match
    // have arrived.
    ASSERT_TRUE(d.StepUntil([&] { return d.ClientPlayerOnClient() && d.HostPlayerOnClient(); }));
    EXPECT_EQ(d.client.Scenes().ActiveScene().name, "Court");
    EXPECT_EQ(loads, alreadyThere ? 0 : 1);
    EXPECT_EQ(static_cast<bool>(before), alreadyThere);
    EXPECT_TRUE(d.hostNet.IsReady(d.ClientConnection()));
  }
}

}  // namespace
}  // namespace net_test
