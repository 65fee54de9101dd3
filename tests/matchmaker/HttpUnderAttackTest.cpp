// The service's HTTP side against clients that do not play fair, all on loopback: slow and idle
// connections, header and chunked floods, and the small things a real client does that a strict
// server could get wrong (a join without a body, many requests on one connection).
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "matchmaker/MatchmakingService.h"
#include "matchmaker/RawHttpClient.h"

namespace matchmaker {
namespace {

using testing::BodyOf;
using testing::RawHttpClient;
using testing::StatusOf;

MatchmakingServiceOptions Loopback() {
  MatchmakingServiceOptions options;
  options.port = 0;
  options.relayPort = 0;
  options.requestsPerSecond = 0;
  return options;
}

// A service on loopback, started (the test fails at once when it cannot start).
struct Started {
  explicit Started(MatchmakingServiceOptions options = Loopback())
      : server(std::make_unique<MatchmakingService>(options, clock)) {
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
  }
  SteadyClock clock;
  std::unique_ptr<MatchmakingService> server;
};

const std::string kList = "GET /matches HTTP/1.1\r\nHost: t\r\n\r\n";

TEST(HttpUnderAttackTest, ConnectionsThatSendHalfAHeadDoNotKeepOthersWaiting) {
  Started service;
  MatchmakingService& server = *service.server;
  // Far more stalled clients than the machine has cores, each from an address of its own.
  std::vector<std::unique_ptr<RawHttpClient>> stalled;
  for (int i = 0; i < 4 * static_cast<int>(std::thread::hardware_concurrency()) + 8; ++i) {
    stalled.push_back(std::make_unique<RawHttpClient>(server.HttpPort(), "127.0.1." + std::to_string(i + 1)));
    ASSERT_TRUE(stalled.back()->Send("GET /matches HTTP/1.1\r\nHost: t\r\n"));
  }
  for (int probe = 0; probe < 5; ++probe) {
    RawHttpClient healthy(server.HttpPort());
    ASSERT_TRUE(healthy.Send(kList));
    EXPECT_EQ(StatusOf(healthy.ReadResponse(1.0)), 200) << "probe " << probe;
  }
}

TEST(HttpUnderAttackTest, AClientThatNeverFinishesItsRequestIsCutOffAtTheDeadline) {
  MatchmakingServiceOptions options = Loopback();
  options.httpLimits.requestSeconds = 0.3;
  Started service(options);
  MatchmakingService& server = *service.server;
  RawHttpClient slow(server.HttpPort());
  // One header line every 50 ms keeps every single read well inside any per-read timeout.
  bool cut = false;
  ASSERT_TRUE(slow.Send("GET /matches HTTP/1.1\r\n"));
  for (int i = 0; i < 60 && !cut; ++i) {
    cut = !slow.Send("X-Slow: 1\r\n") || slow.ClosedWithin(0.05);
  }
  EXPECT_TRUE(cut) << "a request still open after 3 s";
}

// Sends `head`, then `piece` up to `count` times; how many pieces went out before the service
// stopped taking them (`count` when it took them all).
int PiecesTaken(const std::string& head, const std::string& piece, int count) {
  Started service;
  RawHttpClient flood(service.server->HttpPort());
  EXPECT_TRUE(flood.Send(head));
  int sent = 0;
  while (sent < count && flood.Send(piece))
    ++sent;
  return sent;
}

TEST(HttpUnderAttackTest, AHeaderFloodIsAnsweredAndClosedAtTheFirstHeaderTooMany) {
  std::string lines;
  for (int i = 0; i < 1000; ++i)
    lines += "X-Flood-" + std::to_string(i) + ": 1\r\n";
  // 64 MiB of headers in all, were the service to read them.
  EXPECT_LT(PiecesTaken("GET /matches HTTP/1.1\r\n", lines, 2000), 2000)
      << "the service read every header line";
}

TEST(HttpUnderAttackTest, AChunkedFloodIsClosedAtTheFourKibibyteMark) {
  // 64 MiB of body in all.
  EXPECT_LT(PiecesTaken("POST /matches HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                        "1000\r\n" + std::string(0x1000, '{') + "\r\n", 16384),
            16384)
      << "the service read the whole chunked body";
}

TEST(HttpUnderAttackTest, AJoinWithoutABodyIsAnsweredWithASeat) {
  Started service;
  MatchmakingService& server = *service.server;
  RawHttpClient client(server.HttpPort());
  const std::string create = R"({"name":"Ada","size":2})";
  ASSERT_TRUE(client.Send("POST /matches HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(create.size()) + "\r\n\r\n" + create));
  const std::string created = client.ReadResponse(2.0);
  ASSERT_EQ(StatusOf(created), 201) << created;
  const std::string id = nlohmann::json::parse(BodyOf(created))["match"]["id"];
  ASSERT_TRUE(client.Send("POST /matches/" + id + "/join HTTP/1.1\r\nHost: t\r\n\r\n"));
  const std::string joined = client.ReadResponse(2.0);
  ASSERT_EQ(StatusOf(joined), 200) << joined;
  EXPECT_FALSE(nlohmann::json::parse(BodyOf(joined))["token"].get<std::string>().empty());
}

TEST(HttpUnderAttackTest, OneConnectionCarriesManyRequestsSentAllAtOnce) {
  Started service;
  MatchmakingService& server = *service.server;
  RawHttpClient client(server.HttpPort());
  std::string many;
  for (int i = 0; i < 20; ++i)
    many += kList;
  ASSERT_TRUE(client.Send(many));
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(StatusOf(client.ReadResponse(2.0)), 200) << "request " << i;
}

}  // namespace
}  // namespace matchmaker
