// The match's networked calls between a host and a client, each a runtime of its own, linked in
// process. The match services (referee, game mode, ball lists) are shared by the two runtimes of
// one process; the host query answers for the runtime that runs, so each device still keeps its
// own point of view while it is being stepped.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/core/Runtime.h"
#include "engine/net/InProcessLink.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "match/Ball.h"
#include "match/CourtTemplate.h"
#include "match/MatchHarness.h"
#include "match/MatchNetwork.h"
#include "match/Player.h"
#include "match/Referee.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/HudBuilder.h"
#include "services/BallOwner.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

using engine::PackedUInt;

class ReplicationMatchTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  ReplicationMatchTest() {
    bocce::ResetProcessState();
    host.emplace();
    client.emplace();
    for (engine::Runtime* rt : {&*host, &*client}) {
      engine::PhysicsWorld::Install(*rt);
      CourtTemplate::Register(*rt);
      MatchNetwork::Register(*rt, engine::NetworkManager::Install(*rt));
    }
    hostNet = engine::NetworkManager::Of(*host);
    clientNet = engine::NetworkManager::Of(*client);
  }
  ~ReplicationMatchTest() override {
    client.reset();
    host.reset();
    bocce::ResetProcessState();
  }

  bool Connect() {
    if (!hostNet->StartHost(link.HostEnd(), {}) || !clientNet->StartClient(link.ConnectClient()))
      return false;
    return StepUntil([&] {
      return clientNet->IsConnected() && clientNet->LocalPlayer() && HostPlayerOnClient() &&
             clientNet->Connections().size() == 1 && hostNet->Connections().size() == 1 &&
             hostNet->PlayerOf(clientNet->LocalConnection());
    });
  }
  void StepHost() { host->Step(kFrame); }
  void StepClient() { client->Step(kFrame); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      StepHost();
      StepClient();
    }
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done())
        return true;
      Step();
    }
    return done();
  }
  // Code outside a frame runs as the device whose runtime is current.
  void AsHost() { host->MakeCurrent(); }
  void AsClient() { client->MakeCurrent(); }

  static Player* PlayerOf(engine::NetworkIdentity* identity) {
    return identity ? identity->Owner().GetComponent<Player>() : nullptr;
  }
  Player* HostPlayerOnHost() const { return PlayerOf(hostNet->PlayerOf(engine::kHostConnection)); }
  Player* HostPlayerOnClient() const { return PlayerOf(clientNet->PlayerOf(engine::kHostConnection)); }
  Player* ClientPlayerOnClient() const { return PlayerOf(clientNet->LocalPlayer()); }

  // The host spawns a regular ball of `owner`; returns the host's ball once the client has it.
  Ball* SpawnBall(BallOwner owner, const glm::vec3& stand, bool lobLine) {
    AsHost();
    engine::SceneObject* object = host->Instantiate(CourtTemplate::kBall, glm::vec3(1.0f, 0.05f, 2.0f),
                                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!object)
      return nullptr;
    Ball* ball = object->GetComponent<Ball>();
    ball->SetOwner(owner);
    ball->SetStandPosition(stand);
    if (lobLine)
      ball->SetDrawLobValidLine(true);
    if (!hostNet->Spawn(*object))
      return nullptr;
    if (!StepUntil([&] { return ClientCopy(*ball) != nullptr; }))
      return nullptr;
    return ball;
  }
  Ball* ClientCopy(const Ball& hostBall) const {
    engine::NetworkIdentity* identity = clientNet->Find(hostBall.NetworkId());
    return identity ? identity->Owner().GetComponent<Ball>() : nullptr;
  }

  testing_support::LogCapture log;
  engine::InProcessLink link;
  std::optional<engine::Runtime> host;
  std::optional<engine::Runtime> client;
  engine::NetworkManager* hostNet = nullptr;
  engine::NetworkManager* clientNet = nullptr;
};

TEST_F(ReplicationMatchTest, EachDeviceAnswersWhoHostsAndWhoseSideIsWhose) {
  ASSERT_TRUE(Connect());
  AsHost();
  EXPECT_TRUE(LocalPlayerRole::IsHost());
  EXPECT_EQ(Player::Local(), HostPlayerOnHost());
  EXPECT_TRUE(Player::IsMe(BallOwner::Server));
  EXPECT_FALSE(Player::IsMe(BallOwner::Client));
  AsClient();
  EXPECT_FALSE(LocalPlayerRole::IsHost());
  EXPECT_EQ(Player::Local(), ClientPlayerOnClient());
  EXPECT_TRUE(Player::IsMe(BallOwner::Client));
  EXPECT_FALSE(Player::IsMe(BallOwner::Server));
  // A runtime whose layer is not running is a device on its own: it hosts.
  hostNet->Stop();
  AsHost();
  EXPECT_TRUE(LocalPlayerRole::IsHost());
}

TEST_F(ReplicationMatchTest, BallSpawnedWithLobLineStoresItWithoutTheHookUntilTheNextChange) {
  ASSERT_TRUE(Connect());
  std::vector<std::pair<const Ball*, bool>> lines;
  Ball::Notifications().lobValidLine.Connect([&](Ball& b, bool show) { lines.emplace_back(&b, show); });
  const glm::vec3 stand(-0.9f, 0.05f, 1.0f);
  Ball* ball = SpawnBall(BallOwner::Client, stand, true);
  ASSERT_NE(ball, nullptr);
  Ball* copy = ClientCopy(*ball);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->DrawLobValidLine());
  EXPECT_EQ(copy->Owner(), BallOwner::Client);
  EXPECT_EQ(copy->StandPosition(), stand);
  auto shownOnClient = [&] {
    std::vector<bool> shown;
    for (auto& [b, show] : lines)
      if (b == copy)
        shown.push_back(show);
    return shown;
  };
  EXPECT_TRUE(shownOnClient().empty());

  AsHost();
  ball->SetDrawLobValidLine(false);
  ASSERT_TRUE(StepUntil([&] { return !copy->DrawLobValidLine(); }));
  EXPECT_EQ(shownOnClient(), std::vector<bool>{false});
}

TEST_F(ReplicationMatchTest, BallThrownLowersThatSideOnEachDeviceTheHostOneUpdateAfterTheSend) {
  ASSERT_TRUE(Connect());
  GameManager::Instance()->StartLocalMP();
  Referee& referee = *Referee::Instance();
  referee.ResetBalls();
  AsHost();
  HostPlayerOnHost()->SendRpc(Player::kRpcSetBallThrown, BallOwner::Client);
  EXPECT_EQ(referee.BallsLeftEnemy(), Referee::BallsPerPlayer);
  StepHost();
  // The host sees the client's side as the enemy, the client sees it as its own.
  EXPECT_EQ(referee.BallsLeftEnemy(), Referee::BallsPerPlayer - 1);
  EXPECT_EQ(referee.BallsLeftMe(), Referee::BallsPerPlayer);
  ASSERT_TRUE(StepUntil([&] { return referee.BallsLeftMe() != Referee::BallsPerPlayer; }));
  EXPECT_EQ(referee.BallsLeftMe(), Referee::BallsPerPlayer - 1);
  EXPECT_EQ(referee.BallsLeftEnemy(), Referee::BallsPerPlayer - 1);
}

TEST_F(ReplicationMatchTest, RoundScoreReachesBothDevicesAndTheClientCountsTheHostsPointsAsTheEnemys) {
  ASSERT_TRUE(Connect());
  GameManager::Instance()->StartLocalMP();
  Referee& referee = *Referee::Instance();
  struct Received {
    int server = -1, client = -1, calls = 0;
  } onHost, onClient;
  auto score = [](Received& r) { return [&r](int s, int c) { r = {s, c, r.calls + 1}; }; };
  HostPlayerOnHost()->RoundScored.Connect(score(onHost));
  HostPlayerOnClient()->RoundScored.Connect(score(onClient));
  AsHost();
  HostPlayerOnHost()->SendRpc(Player::kRpcHandleScore, PackedUInt(3), PackedUInt(0));
  StepHost();
  EXPECT_EQ(onHost.calls, 1);
  EXPECT_EQ(referee.ScoreMe(), 3);
  EXPECT_EQ(referee.ScoreEnemy(), 0);
  ASSERT_TRUE(StepUntil([&] { return onClient.calls > 0; }));
  Step(3);
  for (const Received* r : {&onHost, &onClient}) {
    EXPECT_EQ(r->calls, 1);
    EXPECT_EQ(r->server, 3);
    EXPECT_EQ(r->client, 0);
  }
  EXPECT_EQ(referee.ScoreEnemy(), 3);
  EXPECT_EQ(referee.ScoreMe(), 3);
}

TEST_F(ReplicationMatchTest, HostsOwnCommandRunsAtOnceWithoutAMessage) {
  ASSERT_TRUE(Connect());
  Step(3);
  std::vector<glm::vec3> throws;
  HostPlayerOnHost()->ThrowRequested.Connect(
      [&](const glm::vec3& aim, bool, bool) { throws.push_back(aim); });
  AsHost();
  const engine::NetStats before = hostNet->Stats();
  // No ball is prepared, so the throw itself is refused; only the way the command took counts.
  HostPlayerOnHost()->SendCommand(Player::kCmdThrowBall, glm::vec3(0.5f, 0.0f, -9.0f), false, false);
  EXPECT_EQ(throws, std::vector<glm::vec3>{glm::vec3(0.5f, 0.0f, -9.0f)});
  EXPECT_EQ(hostNet->Stats().sent.messages, before.sent.messages);
}

TEST_F(ReplicationMatchTest, ClientsNameAndBallSetGoThroughTheHostToBothDevices) {
  ASSERT_TRUE(Connect());
  GameManager::Instance()->Reset();
  Player* clientsOnClient = ClientPlayerOnClient();
  Player* clientsOnHost = PlayerOf(hostNet->PlayerOf(clientNet->LocalConnection()));
  ASSERT_NE(clientsOnHost, nullptr);
  std::vector<std::string> namesOnHost, namesOnClient;
  clientsOnHost->PlayerNameReceived.Connect([&](const std::string& n) { namesOnHost.push_back(n); });
  clientsOnClient->PlayerNameReceived.Connect([&](const std::string& n) { namesOnClient.push_back(n); });
  const std::string setId = BallCharacteristics::GetList(false, false).back()->Id();
  AsClient();
  clientsOnClient->SendCommand(Player::kCmdSetPlayerName, std::string("Gianna \u00e8"));
  clientsOnClient->SendCommand(Player::kCmdSetClientBallCharacteristics, setId, false);
  ASSERT_TRUE(StepUntil([&] { return !namesOnHost.empty() && !namesOnClient.empty(); }));
  Step(3);
  EXPECT_EQ(namesOnHost, std::vector<std::string>{"Gianna \u00e8"});
  EXPECT_EQ(namesOnClient, std::vector<std::string>{"Gianna \u00e8"});
  ASSERT_NE(BallCharacteristics::Client(), nullptr);
  EXPECT_EQ(BallCharacteristics::Client()->Id(), setId);
  EXPECT_TRUE(GameManager::Instance()->ClientReady());
  EXPECT_FALSE(GameManager::Instance()->ServerReady());
}

// On the guest nothing spawns when both sides are ready; the picker must close there all the same,
// or it stays open over the aim widget for the whole match.
TEST_F(ReplicationMatchTest, TheGuestsBallPickerClosesOnceBothSidesHaveTheirSets) {
  ASSERT_TRUE(Connect());
  GameManager::Instance()->Reset();
  AsClient();
  client->AddSystem<engine::EventSystem>(*client).Ui().SetScreenSize({1280.0f, 720.0f});
  engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(*client, "Canvas", {1280.0f, 720.0f}, 0.5f);
  HUD* hud = HudBuilder::Build(canvas.Owner(), nullptr).hud;
  ASSERT_NE(hud, nullptr);
  DropDownControl* picker = hud->DropDownSelectBall();
  ASSERT_NE(picker, nullptr);
  Step(2);
  picker->Show();
  ASSERT_TRUE(picker->dropDown->Owner().ActiveSelf());

  const std::string setId = BallCharacteristics::GetList(false, false).back()->Id();
  ClientPlayerOnClient()->SendCommand(Player::kCmdSetClientBallCharacteristics, setId, false);
  ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->ClientReady(); }));
  Step(3);
  EXPECT_TRUE(picker->dropDown->Owner().ActiveSelf()) << "closed before the host had its set";
  AsHost();
  HostPlayerOnHost()->SendRpc(Player::kRpcSetClientBallCharacteristics, setId, true);
  ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->ServerReady(); }));
  // The panel shrinks away for a moment before it is hidden.
  EXPECT_TRUE(StepUntil([&] { return !picker->dropDown->Owner().ActiveSelf(); }, 120));
  ASSERT_NE(picker->button.Get(), nullptr);
  EXPECT_FALSE(picker->button->Owner().ActiveSelf()) << "the picker's button is hidden, as on the host";
}

TEST_F(ReplicationMatchTest, ClientsLobLineCommandShowsTheLinesOfItsOpponentsBallsOnly) {
  ASSERT_TRUE(Connect());
  GameManager::Instance()->StartLocalMP();
  Ball* serverBall = SpawnBall(BallOwner::Server, glm::vec3(-0.9f, 0.05f, 1.0f), false);
  Ball* clientBall = SpawnBall(BallOwner::Client, glm::vec3(0.9f, 0.05f, 1.0f), true);
  ASSERT_NE(serverBall, nullptr);
  ASSERT_NE(clientBall, nullptr);
  AsHost();
  ASSERT_EQ(Ball::Prepare(false, BallOwner::Server), serverBall);
  ASSERT_EQ(Ball::Prepare(false, BallOwner::Client), clientBall);
  Step(5);
  AsClient();
  ClientPlayerOnClient()->SendCommand(Player::kCmdShowBallLobValidLines, false, true);
  ASSERT_TRUE(StepUntil([&] { return serverBall->DrawLobValidLine(); }));
  // The requester's own ball loses the line it had. (The copies share this process's play list
  // with the host's balls, so the client's flags say nothing here; the change record's way to
  // the client is checked with the spawn above.)
  EXPECT_FALSE(clientBall->DrawLobValidLine());
}

TEST_F(ReplicationMatchTest, MirroredHideRunsOnTheClientOnlyInNetworkedPlay) {
  const struct {
    bool networked;
    int clientHides;
  } cases[] = {{true, 1}, {false, 0}};
  ASSERT_TRUE(Connect());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.networked ? "networked" : "single device");
    if (c.networked) {
      GameManager::Instance()->StartLocalMP();
    } else {
      GameManager::Instance()->StartSP("Easy");
    }
    Ball* ball = SpawnBall(BallOwner::Server, glm::vec3(-0.9f, 0.05f, 1.5f), false);
    ASSERT_NE(ball, nullptr);
    Ball* copy = ClientCopy(*ball);
    ASSERT_NE(copy, nullptr);
    int hostHides = 0, clientHides = 0;
    auto counter = Ball::Notifications().lobValidLine.Connect([&](Ball& b, bool show) {
      if (show)
        return;
      hostHides += &b == ball;
      clientHides += &b == copy;
    });
    AsHost();
    ball->Hide();
    EXPECT_EQ(hostHides, 1);  // at once on the host
    Step(10);
    EXPECT_EQ(clientHides, c.clientHides);
    // The host runs the step a second time when its own copy of the call comes back.
    EXPECT_EQ(hostHides, 1 + c.clientHides);
    Ball::Notifications().lobValidLine.Disconnect(counter);
  }
}

TEST_F(ReplicationMatchTest, MisdirectedCallsAreLoggedAndSendNothing) {
  ASSERT_TRUE(Connect());
  std::vector<std::string> names;
  HostPlayerOnHost()->PlayerNameReceived.Connect([&](const std::string& n) { names.push_back(n); });
  // An rpc on a device that is not a host.
  AsClient();
  HostPlayerOnClient()->SendRpc(Player::kRpcSetPlayerName, std::string("x"));
  // A command on a device that is not a client: a player whose runtime's layer is stopped.
  engine::Runtime alone;
  auto& aloneNet = engine::NetworkManager::Install(alone);
  MatchNetwork::Register(alone, aloneNet);
  engine::SceneObject* object = alone.Instantiate(MatchNetwork::kPlayerTemplate);
  ASSERT_NE(object, nullptr);
  object->GetComponent<Player>()->SendCommand(Player::kCmdThrowBall, glm::vec3(0.0f), true, false);
  EXPECT_TRUE(log.Contains("RPC Function RpcSetPlayerName called on client."));
  EXPECT_TRUE(log.Contains("Command function CmdThrowBall called on server."));
  Step(5);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace bocce
