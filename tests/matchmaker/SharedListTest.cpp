// Two instances of the service behind one Redis: a match created on one is listed and joined
// through the other, whose answer sends the guest to the first one's relay; the relay pairs them.
// Also the HTTP server's own bounds and its per-address request cap.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/net/RelayTransport.h"
#include "matchmaker/MatchmakingService.h"
#include "matchmaker/RedisServerProcess.h"

namespace matchmaker {
namespace {

using nlohmann::json;

// Port 0 lets the system choose, so two services can run side by side in one process; the tests
// ask HttpPort and RelayPort for the real numbers.
MatchmakingServiceOptions Loopback(const std::string& redisUrl, const std::string& instance) {
  MatchmakingServiceOptions options;
  options.port = 0;
  options.relayPort = 0;
  options.redisUrl = redisUrl;
  options.instance = instance;
  options.requestsPerSecond = 0;
  return options;
}

// Dials with the host, port and token from the service's own JSON answer, so a wrong relay address
// there shows up as a pairing that fails.
std::unique_ptr<engine::RelayTransport> Seat(const json& seat, engine::RelayTransport::Role role) {
  std::string error;
  auto transport = engine::RelayTransport::Connect(
      seat["relay"]["host"], seat["relay"]["port"].get<std::uint16_t>(), seat["token"], role, error);
  EXPECT_TRUE(transport) << error;
  return transport;
}

// Polls both ends in turn on this thread and throws their events away, since only the partnered
// state matters here. The limit is a number of rounds, not a time, so a pairing that never comes
// returns false instead of hanging.
bool BothConnected(engine::RelayTransport& a, engine::RelayTransport& b) {
  for (int i = 0; i < 200000 && !(a.Partnered() && b.Partnered()); ++i) {
    engine::NetTransportEvent event;
    while (a.Poll(event)) {
    }
    while (b.Poll(event)) {
    }
    std::this_thread::yield();
  }
  return a.Partnered() && b.Partnered();
}

TEST(SharedListTest, AMatchCreatedOnOneInstanceIsJoinedThroughAnotherAndRelayedByTheFirst) {
  // Declared before the services, so it is destroyed after them and Redis outlives both.
  testing::RedisServerProcess redis;
  ASSERT_TRUE(redis.Running());
  SteadyClock clock;
  MatchmakingService first(Loopback(redis.Url(), "first"), clock);
  MatchmakingService second(Loopback(redis.Url(), "second"), clock);
  std::string error;
  ASSERT_TRUE(first.Start(error)) << error;
  ASSERT_TRUE(second.Start(error)) << error;

  httplib::Client a("127.0.0.1", first.HttpPort());
  httplib::Client b("127.0.0.1", second.HttpPort());
  const auto created = a.Post("/matches", R"({"name":"Ann","size":2})", "application/json");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201) << created->body;
  const json host = json::parse(created->body);

  // The Redis is fresh, so the one match on this page must be the one created through the first
  // instance. Its id is taken from this list, not from the creation answer, which makes the join
  // depend on what the second instance sees.
  const auto listed = b.Get("/matches?page=0&pageSize=1&name=");
  ASSERT_TRUE(listed);
  const json list = json::parse(listed->body)["matches"];
  ASSERT_EQ(list.size(), 1u);
  const auto joined =
      b.Post("/matches/" + list[0]["id"].get<std::string>() + "/join", "{}", "application/json");
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->status, 200) << joined->body;
  const json guest = json::parse(joined->body);
  // The second instance answered the join, yet the port has to be the first one's, because the
  // host's seat is there.
  EXPECT_EQ(guest["relay"]["port"], first.RelayPort());

  auto hostSeat = Seat(host, engine::RelayTransport::Role::Host);
  auto guestSeat = Seat(guest, engine::RelayTransport::Role::Guest);
  ASSERT_TRUE(BothConnected(*hostSeat, *guestSeat));
  // The counts of 1 and 0 show that the pairing happened on the first relay alone.
  EXPECT_EQ(first.RelayCounters().Counters().matchesPaired.load(), 1u);
  EXPECT_EQ(second.RelayCounters().Counters().matchesPaired.load(), 0u);
  hostSeat->Close(0);
  guestSeat->Close(0);
}

TEST(SharedListTest, TheServerBoundsHeadersAndBodiesAndCapsRequestsPerAddress) {
  SteadyClock clock;
  MatchmakingServiceOptions options = Loopback("", "solo");
  options.requestsPerSecond = 1;  // bursts of 2; the test's requests come far faster than 1 a second
  MatchmakingService server(options, clock);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  httplib::Client client("127.0.0.1", server.HttpPort());

  // Forty distinct names, so that the number of headers, not the size of any one, is what stands
  // out.
  httplib::Headers many;
  for (int i = 0; i < 40; ++i)
    many.emplace("X-Filler-" + std::to_string(i), "1");
  const auto headers = client.Get("/matches", many);
  ASSERT_TRUE(headers);
  EXPECT_EQ(headers->status, 431);
  // The body is not valid JSON either, so a 413 shows it was turned down for its size and not for
  // its content.
  const auto body = client.Post("/matches", std::string(100000, '{'), "application/json");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->status, 413);
  int refused = 0;
  for (int i = 0; i < 4; ++i) {
    const auto capped = client.Get("/matches");
    ASSERT_TRUE(capped);
    refused += capped->status == 429 ? 1 : 0;
  }
  // With a burst of 2, at most two of the four quick requests pass, which leaves 4 - 2 = 2
  // refused. It is a lower bound because more are refused if the two requests above already used
  // part of the allowance.
  EXPECT_GE(refused, 2);
}

}  // namespace
}  // namespace matchmaker
