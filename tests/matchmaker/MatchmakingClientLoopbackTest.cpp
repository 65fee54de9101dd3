// The game's match-making client against a real service on loopback: a host creates a match, a
// guest finds it by its name and joins, the host keeps it alive and ends it. Answers come back
// through the main thread's queue, which the test runs as the frame loop would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MatchmakingClient.h"
#include "matchmaker/Clock.h"
#include "matchmaker/MatchmakingService.h"

namespace matchmaker {
namespace {

// Runs the game's client and the service in one process and checks what each call hands to its
// callback. The fixture starts a service, then builds a client from the HTTP port that service
// ended up with. A test makes an answer struct, passes it through Into() to a client call and
// waits in Answered(), which runs the queued callbacks on the test's own thread; only then does it
// read the struct. The second test starts the service again with a tighter cap, which also
// replaces the client.
class MatchmakingClientLoopback : public ::testing::Test {
 protected:
  void SetUp() override { StartService({}); }
  void StartService(MatchStore::Caps caps) {
    // A test may call this again after SetUp has done so; the running service is stopped before
    // another takes its place.
    if (server_)
      server_->Stop();
    MatchmakingServiceOptions options;
    options.port = 0;
    options.relayPort = 0;
    options.requestsPerSecond = 0;
    options.openMatches = caps;
    server_ = std::make_unique<MatchmakingService>(options, clock_);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
    // Built after Start, since the port asked for is 0 and the real one is known only once the
    // service listens.
    client_ = std::make_unique<engine::MatchmakingClient>(
        "http://127.0.0.1:" + std::to_string(server_->HttpPort()) + "/");
  }
  void TearDown() override {
    engine::HttpClient::WaitIdle(5.0);
    engine::MainThread::RunPending();
    if (server_)
      server_->Stop();
  }

  // Runs the main thread's queue until `done` (at most 10 s of wall-clock time for the service's
  // threads to answer).
  static bool Answered(const bool& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A callback run by RunPending sets `done` through its reference on this same thread, so a
    // plain bool is enough and the loop sees the change at once.
    while (!done && std::chrono::steady_clock::now() < deadline) {
      engine::MainThread::RunPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done;
  }

  struct SeatAnswer {
    bool done = false;
    bool ok = false;
    std::string info;
    engine::MatchmakingSeat seat;
  };
  // The callback writes through a reference, so the answer must live until it has run; the
  // answer's type picks the overload and with it the callback's signature.
  engine::MatchmakingClient::SeatDone Into(SeatAnswer& answer) {
    return [&answer](bool ok, const std::string& info, engine::MatchmakingSeat seat) {
      answer = {true, ok, info, std::move(seat)};
    };
  }
  struct DoneAnswer {
    bool done = false;
    bool ok = false;
    std::string info;
  };
  engine::MatchmakingClient::Done Into(DoneAnswer& answer) {
    return [&answer](bool ok, const std::string& info) { answer = {true, ok, info}; };
  }
  struct ListAnswer {
    bool done = false;
    bool ok = false;
    std::vector<engine::MatchmakingMatch> matches;
  };
  engine::MatchmakingClient::ListDone Into(ListAnswer& answer) {
    return [&answer](bool ok, const std::string&, std::vector<engine::MatchmakingMatch> matches) {
      answer = {true, ok, std::move(matches)};
    };
  }

  // Declared before server_, which is built with it, so it is destroyed after it.
  ManualClock clock_;
  std::unique_ptr<MatchmakingService> server_;
  std::unique_ptr<engine::MatchmakingClient> client_;
};

TEST_F(MatchmakingClientLoopback, AHostAndAGuestMeetThroughTheServiceAndTheHostEndsTheMatch) {
  // A space, an ampersand, a slash and a two-byte UTF-8 letter: the name has to survive both the
  // create call and the search. The hex escape ends at BD because i is not a hex digit.
  const std::string name = "Ann & Bob/\xC5\xBDiga";
  SeatAnswer host;
  client_->CreateMatch(name, 2, Into(host));
  ASSERT_TRUE(Answered(host.done));
  ASSERT_TRUE(host.ok) << host.info;
  EXPECT_EQ(host.seat.match.name, name);
  EXPECT_EQ(host.seat.match.players, 1);
  EXPECT_EQ(host.seat.relayHost, "127.0.0.1");
  EXPECT_EQ(host.seat.relayPort, server_->RelayPort());
  EXPECT_FALSE(host.seat.token.empty());

  ListAnswer listed;
  client_->ListMatches(0, 10, name, Into(listed));
  ASSERT_TRUE(Answered(listed.done));
  ASSERT_TRUE(listed.ok);
  ASSERT_EQ(listed.matches.size(), 1u);
  EXPECT_EQ(listed.matches[0].id, host.seat.match.id);
  EXPECT_EQ(listed.matches[0].name, name);

  SeatAnswer guest;
  client_->JoinMatch(host.seat.match.id, Into(guest));
  ASSERT_TRUE(Answered(guest.done));
  ASSERT_TRUE(guest.ok) << guest.info;
  EXPECT_EQ(guest.seat.match.id, host.seat.match.id);
  EXPECT_EQ(guest.seat.match.players, 2);
  EXPECT_EQ(guest.seat.relayPort, server_->RelayPort());
  EXPECT_NE(guest.seat.token, host.seat.token);

  DoneAnswer kept;
  client_->KeepAlive(host.seat.match.id, host.seat.token, Into(kept));
  ASSERT_TRUE(Answered(kept.done));
  EXPECT_TRUE(kept.ok) << kept.info;
  DoneAnswer refused;
  // The guest holds a seat in this very match, yet its token does not keep the match alive.
  client_->KeepAlive(host.seat.match.id, guest.seat.token, Into(refused));
  ASSERT_TRUE(Answered(refused.done));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.info, "status 403: the token is not a seat of this match");

  DoneAnswer left;
  client_->Leave(host.seat.match.id, host.seat.token, Into(left));
  ASSERT_TRUE(Answered(left.done));
  EXPECT_TRUE(left.ok) << left.info;
  SeatAnswer late;
  client_->JoinMatch(host.seat.match.id, Into(late));
  ASSERT_TRUE(Answered(late.done));
  EXPECT_FALSE(late.ok);
  EXPECT_EQ(late.info, "status 404: no such match");
}

TEST_F(MatchmakingClientLoopback, AHostOverItsAddressCapHearsWhyItsMatchWasNotCreated) {
  MatchStore::Caps caps;
  caps.openPerAddress = 1;
  StartService(caps);
  // The answers outlive any late reply.
  SeatAnswer first;
  SeatAnswer second;
  SeatAnswer third;
  auto create = [this](SeatAnswer& answer) {
    client_->CreateMatch("Ann", 2, Into(answer));
    return Answered(answer.done);
  };
  ASSERT_TRUE(create(first));
  ASSERT_TRUE(first.ok) << first.info;
  ASSERT_TRUE(create(second));
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.info, "status 429: too many open matches from this address");

  // Once the first is ended the address has its place back.
  DoneAnswer left;
  client_->Leave(first.seat.match.id, first.seat.token, Into(left));
  ASSERT_TRUE(Answered(left.done));
  ASSERT_TRUE(create(third));
  EXPECT_TRUE(third.ok) << third.info;
}

}  // namespace
}  // namespace matchmaker
