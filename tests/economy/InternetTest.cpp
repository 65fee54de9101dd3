/*
 * Checks the online test of Internet over real loopback sockets: what each kind of server makes it
 * answer, how long it may take and how many requests it sends. A test sets the address, asks, and
 * then steps the runtime until the callback has run, because the answer is handed over in a frame
 * and not inside the call. Address, time limit and last answer belong to the whole process, so
 * each test sets those it depends on before asking.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "economy/Internet.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MatchmakingApi.h"
#include "matchmaker/MatchmakingService.h"
#include "support/LoopbackHttpServer.h"

namespace bocce {
namespace {

using testing_support::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

// The online check against a server on loopback. The check must never hold up a frame: the
// tests step frames while it runs and count them.
class InternetTest : public ::testing::Test {
 protected:
  ~InternetTest() override {
    // No answer of a request still running may reach a later test (the process state is reset
    // after this).
    while (engine::HttpClient::InFlight() > 0)
      std::this_thread::yield();
  }

  // connected stays empty until the callback has run, so a check that never answered can be told
  // from one that answered offline.
  struct Answer {
    std::optional<bool> connected;
    int framesWhileWaiting = 0;
    double seconds = 0.0;
  };
  // Asks once and steps frames until the answer comes (at most 10 s of real time).
  Answer Check() {
    Answer a;
    const auto start = Clock::now();
    Internet::CheckConnected([&](bool connected) { a.connected = connected; });
    EXPECT_FALSE(a.connected.has_value()) << "the answer never comes inside the call";
    while (!a.connected && Clock::now() - start < std::chrono::seconds(10)) {
      // A step advances the game by a sixtieth of a second without sleeping that long, so the
      // frame count shows that the loop was not held up and is no measure of time.
      rt.Step(1.0 / 60.0);
      if (!a.connected)
        ++a.framesWhileWaiting;
      std::this_thread::yield();
    }
    a.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return a;
  }

  engine::Runtime rt;
};

TEST_F(InternetTest, OnlineExactlyWhenTheTestPageAnswersWithASuccessStatus) {
  struct Case {
    int status;
    bool online;
  };
  // The accepted range ends at 298: 299 already counts as offline, although it is a 2xx status.
  // The cases run in one process, so going from 298 to 299 also shows LastKnown turning from true
  // back to false.
  for (const Case c :
       {Case{200, true}, Case{298, true}, Case{299, false}, Case{404, false}, Case{500, false}}) {
    SCOPED_TRACE(c.status);
    LoopbackHttpServer server(c.status, "<html>hello</html>");
    Internet::SetAddress(server.Url());
    const Answer a = Check();
    ASSERT_TRUE(a.connected.has_value());
    EXPECT_EQ(*a.connected, c.online);
    EXPECT_EQ(Internet::LastKnown(), c.online);
    // One connection per check, also after 404 or 500: a bad status is an answer and is not tried
    // again.
    EXPECT_EQ(server.Connections(), 1);
  }
}

TEST_F(InternetTest, ByDefaultTheCheckAsksTheGamesOwnMatchMakingService) {
  Internet::ResetForTesting();
  EXPECT_EQ(Internet::Address(),
            engine::MatchmakingApi::HealthUrl(engine::MatchmakingApi::kDefaultServiceUrl));
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(Internet::Address().rfind("http://127.0.0.1:8080/", 0), 0u) << Internet::Address();

  // The service as it runs, on a free loopback port: its health address counts as online.
  matchmaker::MatchmakingServiceOptions options;
  options.port = 0;
  options.relayPort = 0;
  matchmaker::SteadyClock clock;
  matchmaker::MatchmakingService service(options, clock);
  std::string error;
  ASSERT_TRUE(service.Start(error)) << error;
  // Port 0 lets the system choose, so the real number can be read only after Start.
  const std::string url = "http://127.0.0.1:" + std::to_string(service.HttpPort());
  // The service address is given with a trailing slash, and the result must still hold a single
  // one before "health".
  Internet::SetAddress(engine::MatchmakingApi::HealthUrl(url + "/"));
  EXPECT_EQ(Internet::Address(), url + "/health");
  Answer a = Check();
  ASSERT_TRUE(a.connected.has_value());
  EXPECT_TRUE(*a.connected);
  EXPECT_LE(Internet::TimeLimitSeconds(), Internet::kMaxTimeLimitSeconds);
  // The same address is asked again once the service has stopped, so an answer remembered from the
  // first check would show up as a wrong true.
  service.Stop();
  a = Check();
  ASSERT_TRUE(a.connected.has_value());
  EXPECT_FALSE(*a.connected);
  Internet::ResetForTesting();
}

TEST_F(InternetTest, NoServerAtAllIsOffline) {
  std::string url;
  {
    // The server lives only for this block, which leaves a well-formed loopback address with
    // nobody behind it.
    LoopbackHttpServer gone(200, "");
    url = gone.Url();
  }
  Internet::SetAddress(url);
  const Answer a = Check();
  // An empty optional is not equal to false, so a missing answer fails here too.
  EXPECT_EQ(a.connected, false);
}

TEST_F(InternetTest, AHangingServerIsOfflineWithinTheTimeLimitAndFramesGoOnMeanwhile) {
  LoopbackHttpServer server(200, "", /*hang=*/true);
  Internet::SetAddress(server.Url());
  Internet::SetTimeLimitSeconds(0.3);
  const Answer a = Check();
  ASSERT_TRUE(a.connected.has_value()) << "no answer after " << a.seconds << " s";
  EXPECT_FALSE(*a.connected);
  // With a limit of 0.3 s, the lower bound leaves 0.05 s for timer differences and the upper one 2
  // s for a slow machine.
  EXPECT_GE(a.seconds, 0.25) << "the answer came before the time limit, not from the hang";
  EXPECT_LT(a.seconds, 0.3 + 2.0);
  EXPECT_GT(a.framesWhileWaiting, 10) << "frames must keep running while the check waits";
}

TEST_F(InternetTest, TheTimeLimitIsAtMostTwoSeconds) {
  Internet::SetTimeLimitSeconds(30.0);
  EXPECT_EQ(Internet::TimeLimitSeconds(), 2.0);
  // A negative limit leaves the maximum of 2.0 in force.
  Internet::SetTimeLimitSeconds(-1.0);
  EXPECT_EQ(Internet::TimeLimitSeconds(), 2.0);
  Internet::SetTimeLimitSeconds(0.5);
  EXPECT_EQ(Internet::TimeLimitSeconds(), 0.5);
}

TEST_F(InternetTest, CallersDuringARunningCheckShareItsOneRequestAndAnswer) {
  LoopbackHttpServer server(200, "ok");
  Internet::SetAddress(server.Url());
  // Three online answers add up to 3. A single offline one adds 100, which ends the loop below and
  // fails the comparison.
  int answers = 0;
  for (int i = 0; i < 3; ++i)
    Internet::CheckConnected([&](bool connected) { answers += connected ? 1 : 100; });
  EXPECT_TRUE(Internet::Checking());
  const auto start = Clock::now();
  while (answers < 3 && Clock::now() - start < std::chrono::seconds(10))
    rt.Step(1.0 / 60.0);
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_FALSE(Internet::Checking());
}

TEST_F(InternetTest, GetHtmlFromUriGivesThePagesFirstEightyCharactersOrNothing) {
  const std::string page(200, 'x');
  LoopbackHttpServer ok(200, page);
  LoopbackHttpServer missing(404, page);
  // Empty optionals mean no answer yet, which differs from the empty text that a 404 page must
  // give.
  std::optional<std::string> fromOk, fromMissing;
  Internet::GetHtmlFromUri(ok.Url(), [&](std::string text) { fromOk = std::move(text); });
  Internet::GetHtmlFromUri(missing.Url(), [&](std::string text) { fromMissing = std::move(text); });
  const auto start = Clock::now();
  while ((!fromOk || !fromMissing) && Clock::now() - start < std::chrono::seconds(10))
    rt.Step(1.0 / 60.0);
  EXPECT_EQ(fromOk, std::string(80, 'x'));
  EXPECT_EQ(fromMissing, "");
}

}  // namespace
}  // namespace bocce
