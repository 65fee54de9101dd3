// The service over a real redis-server that fails under it: hung (SIGSTOP), stopped, restarted
// empty. A relayed match goes on throughout; HTTP answers 503 at once while the store is away
// and comes back by itself when it answers again.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/RelayTransport.h"
#include "matchmaker/MatchmakingService.h"
#include "matchmaker/RedisServerProcess.h"

namespace matchmaker {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Two seats of one match, paired at the relay, and what each has heard.
struct LiveMatch {
  json host;
  json guest;
  std::unique_ptr<engine::RelayTransport> hostSeat;
  std::unique_ptr<engine::RelayTransport> guestSeat;
  int guestReceived = 0;
  int disconnects = 0;

  void Pump() {
    engine::NetTransportEvent event;
    for (auto* seat : {hostSeat.get(), guestSeat.get()}) {
      if (!seat)
        continue;  // a host still waiting for its guest
      while (seat->Poll(event)) {
        if (event.type == engine::NetTransportEvent::Type::Disconnected)
          ++disconnects;
        if (event.type == engine::NetTransportEvent::Type::Received && seat == guestSeat.get())
          ++guestReceived;
      }
      seat->Flush();
    }
  }
  void HostSends() {
    const std::uint8_t bytes[] = {'t', 'h', 'r', 'o', 'w'};
    hostSeat->Send(engine::RelayTransport::kPartner, engine::NetChannel::Reliable, bytes);
  }
  // Pumps for `seconds` of real time, the host sending a packet every 10 ms; how many it sent.
  int PlayFor(double seconds) {
    const auto start = Clock::now();
    int sent = 0;
    while (SecondsSince(start) < seconds) {
      HostSends();
      ++sent;
      for (int i = 0; i < 10; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return sent;
  }
  bool GuestHasHeard(int count) {
    for (int i = 0; i < 2000 && guestReceived < count; ++i) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return guestReceived >= count;
  }
};

class RedisOutageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(redis_.Running());
    // Connected before the service's threads run and after they end, so that the hook never
    // changes while they log.
    logHook_ = engine::Log::Message().Connect([this](engine::LogLevel, const std::string& line) {
      if (line.rfind("Relay: match ", 0) == 0 && line.find(" seat 0 connected") != std::string::npos)
        ++hostsSeated_;
    });
    MatchmakingServiceOptions options;
    options.port = 0;
    options.relayPort = 0;
    options.redisUrl = redis_.Url();
    options.instance = "only";
    options.requestsPerSecond = 0;
    options.relayLimits.touchSeconds = 0.2;
    service_ = std::make_unique<MatchmakingService>(options, clock_);
    std::string error;
    ASSERT_TRUE(service_->Start(error)) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->HttpPort());
    client_->set_read_timeout(5, 0);
  }

  void TearDown() override {
    service_.reset();
    engine::Log::Message().Disconnect(logHook_);
  }

  json Post(const std::string& path, const json& body, int status) {
    const auto answer = client_->Post(path, body.dump(), "application/json");
    EXPECT_TRUE(answer);
    if (!answer)
      return {};
    EXPECT_EQ(answer->status, status) << path << " " << answer->body;
    return json::parse(answer->body, nullptr, false);
  }

  std::unique_ptr<engine::RelayTransport> Dial(const json& seat, engine::RelayTransport::Role role) {
    std::string error;
    auto transport =
        engine::RelayTransport::Connect("127.0.0.1", service_->RelayPort(), seat["token"], role, error);
    EXPECT_TRUE(transport) << error;
    return transport;
  }

  // Whether GET /matches lists `id` within `seconds`.
  bool ListedWithin(const std::string& id, double seconds) {
    const auto start = Clock::now();
    while (SecondsSince(start) < seconds) {
      const auto listed = client_->Get("/matches?pageSize=50");
      if (listed && listed->status == 200) {
        const json list = json::parse(listed->body);
        for (const json& match : list["matches"])
          if (match["id"] == id)
            return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void StartMatch(LiveMatch& match) {
    const auto created = client_->Post("/matches", R"({"name":"Ann","size":2})", "application/json");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 201) << created->body;
    match.host = json::parse(created->body);
    const auto joined = client_->Post("/matches/" + match.host["match"]["id"].get<std::string>() + "/join",
                                      "{}", "application/json");
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->status, 200) << joined->body;
    match.guest = json::parse(joined->body);
    std::string error;
    match.hostSeat = engine::RelayTransport::Connect("127.0.0.1", service_->RelayPort(), match.host["token"],
                                                     engine::RelayTransport::Role::Host, error);
    match.guestSeat = engine::RelayTransport::Connect(
        "127.0.0.1", service_->RelayPort(), match.guest["token"], engine::RelayTransport::Role::Guest, error);
    ASSERT_TRUE(match.hostSeat && match.guestSeat) << error;
    for (int i = 0; i < 5000 && !(match.hostSeat->Partnered() && match.guestSeat->Partnered()); ++i) {
      match.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(match.hostSeat->Partnered() && match.guestSeat->Partnered());
  }

  // Lists from a thread of its own every 50 ms while `busy` holds; the slowest answer and the
  // statuses seen.
  struct Probes {
    std::atomic<bool> busy{true};
    double slowest = 0;
    int answers = 0;
    int unavailable = 0;
    int slow = 0;  // over 100 ms
    std::thread thread;
  };
  void StartProbes(Probes& probes) {
    probes.thread = std::thread([this, &probes] {
      httplib::Client client("127.0.0.1", service_->HttpPort());
      client.set_read_timeout(5, 0);
      while (probes.busy.load()) {
        const auto start = Clock::now();
        const auto listed = client.Get("/matches");
        const double took = SecondsSince(start);
        probes.slowest = std::max(probes.slowest, took);
        probes.slow += took > 0.1 ? 1 : 0;
        ++probes.answers;
        probes.unavailable += listed && listed->status == 503 ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  bool ListsAgainWithin(double seconds) {
    const auto start = Clock::now();
    while (SecondsSince(start) < seconds) {
      const auto listed = client_->Get("/matches");
      if (listed && listed->status == 200)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // A match plays on while Redis is away (from `fail` to `mend`): every list is answered 503, at
  // most `slowAnswers` of them waiting over 100 ms; afterwards the list answers again by itself.
  void PlayThroughAnOutage(const std::function<void()>& fail, const std::function<void()>& mend,
                           int slowAnswers) {
    LiveMatch match;
    StartMatch(match);
    fail();
    Probes probes;
    StartProbes(probes);
    const int sent = match.PlayFor(2.0);
    probes.busy = false;
    probes.thread.join();
    EXPECT_TRUE(match.GuestHasHeard(sent)) << match.guestReceived << " of " << sent;
    EXPECT_EQ(match.disconnects, 0);
    EXPECT_GT(probes.answers, 10);
    EXPECT_EQ(probes.unavailable, probes.answers);
    EXPECT_LE(probes.slow, slowAnswers) << "of " << probes.answers;
    EXPECT_LT(probes.slowest, 1.0);

    mend();
    EXPECT_TRUE(ListsAgainWithin(3.0));
    const int more = match.PlayFor(0.5);
    EXPECT_TRUE(match.GuestHasHeard(sent + more));
    EXPECT_EQ(match.disconnects, 0);
  }

  engine::Signal<engine::LogLevel, const std::string&>::Connection logHook_ = 0;
  std::atomic<int> hostsSeated_{0};
  testing::RedisServerProcess redis_;
  SteadyClock clock_;
  std::unique_ptr<MatchmakingService> service_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(RedisOutageTest, AHungRedisNeitherStallsTheRelayNorKeepsRequestsWaiting) {
  // At most one call a second tries the server again, and waits for it at most half a second.
  PlayThroughAnOutage([this] { redis_.Pause(); }, [this] { redis_.Resume(); }, 3);
}

TEST_F(RedisOutageTest, ARedisRestartedEmptyGetsTheLiveMatchesBackAndTheMatchGoesOn) {
  LiveMatch match;
  StartMatch(match);
  const std::string id = match.host["match"]["id"];
  ASSERT_TRUE(redis_.Restart());
  // Long enough for several of the relay's touches (every 0.2 s here).
  const int sent = match.PlayFor(1.5);
  EXPECT_TRUE(match.GuestHasHeard(sent)) << match.guestReceived << " of " << sent;
  EXPECT_EQ(match.disconnects, 0);
  ASSERT_TRUE(ListsAgainWithin(3.0));

  // The record is back: a new match gets a fresh id, and the old one's seat can leave it.
  const auto created = client_->Post("/matches", R"({"name":"Bea","size":2})", "application/json");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201) << created->body;
  EXPECT_GT(std::stoll(json::parse(created->body)["match"]["id"].get<std::string>()), std::stoll(id));
  const auto left = client_->Post("/matches/" + id + "/leave", json{{"token", match.host["token"]}}.dump(),
                                  "application/json");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->status, 200) << left->body;
}

// The relay puts back every match it carries, not only the first one it finds forgotten.
TEST_F(RedisOutageTest, EveryLiveMatchComesBackAfterARestartEmpty) {
  LiveMatch first;
  StartMatch(first);
  LiveMatch second;
  StartMatch(second);
  ASSERT_TRUE(redis_.Restart());
  const auto start = Clock::now();
  int sent = 0;
  while (SecondsSince(start) < 1.5) {
    first.HostSends();
    second.HostSends();
    ++sent;
    for (int i = 0; i < 10; ++i) {
      first.Pump();
      second.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  EXPECT_TRUE(first.GuestHasHeard(sent)) << first.guestReceived << " of " << sent;
  EXPECT_TRUE(second.GuestHasHeard(sent)) << second.guestReceived << " of " << sent;
  EXPECT_EQ(first.disconnects + second.disconnects, 0);
  ASSERT_TRUE(ListsAgainWithin(3.0));
  for (LiveMatch* match : {&first, &second}) {
    const std::string id = match->host["match"]["id"];
    Post("/matches/" + id + "/leave", json{{"token", match->guest["token"]}}, 200);
  }
}

// A host still waiting for its guest at the relay when Redis comes back empty: its match is put
// back and listed again, its keep-alives find it, and a guest who finds it is paired with it.
TEST_F(RedisOutageTest, AMatchWaitingForItsGuestIsListedAgainAfterARestartEmptyAndIsPlayed) {
  LiveMatch match;
  match.host = Post("/matches", json{{"name", "Ann"}, {"size", 2}}, 201);
  const std::string id = match.host["match"]["id"];
  match.hostSeat = Dial(match.host, engine::RelayTransport::Role::Host);
  ASSERT_TRUE(match.hostSeat);
  for (int i = 0; i < 5000 && hostsSeated_.load() == 0; ++i) {
    match.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(hostsSeated_.load(), 1);

  ASSERT_TRUE(redis_.Restart());
  const auto start = Clock::now();
  bool listed = false;
  while (!listed && SecondsSince(start) < 5.0) {
    for (int i = 0; i < 50; ++i) {
      match.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    listed = ListedWithin(id, 0.05);
  }
  ASSERT_TRUE(listed) << "match " << id << " is not listed again";
  EXPECT_EQ(match.disconnects, 0);
  Post("/matches/" + id + "/keepalive", json{{"token", match.host["token"]}}, 200);

  match.guest = Post("/matches/" + id + "/join", json::object(), 200);
  match.guestSeat = Dial(match.guest, engine::RelayTransport::Role::Guest);
  ASSERT_TRUE(match.guestSeat);
  for (int i = 0; i < 5000 && !(match.hostSeat->Partnered() && match.guestSeat->Partnered()); ++i) {
    match.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(match.hostSeat->Partnered() && match.guestSeat->Partnered());
  const int sent = match.PlayFor(0.3);
  EXPECT_TRUE(match.GuestHasHeard(sent)) << match.guestReceived << " of " << sent;
  EXPECT_EQ(match.disconnects, 0);
}

TEST_F(RedisOutageTest, AStoppedRedisGets503AtOnceAndTheServiceRecoversWhenItIsBack) {
  PlayThroughAnOutage([this] { redis_.Stop(); }, [this] { ASSERT_TRUE(redis_.Start()); }, 2);
}

}  // namespace
}  // namespace matchmaker
