/*
 * Hands datagrams straight to the listener, with no socket involved, and watches three outlets:
 * the ServerFound signal for accepted hosts, the log for refusals, and the analytics recorder for
 * texts that cannot be parsed. An announcement is accepted when its address equals the sender's,
 * is not this machine's, and its port is the match maker's. Refusals are counted per sender, so a
 * flood yields a few full reports and one closing sum.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/MemoryAnalytics.h"
#include "net/MatchMaker.h"
#include "net/Network.h"
#include "net/NetworkDiscoveryClient.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

// The listener's judgement of each announcement, fed to it as the discovery service would.
// 203.0.113.x is a documentation range: never one of this machine's addresses.
class NetworkDiscoveryClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<engine::MemoryAnalytics>();
    // The pointer is taken before the recorder is moved into Install, since the unique_ptr is
    // empty afterwards.
    analytics = recorder.get();
    engine::Analytics::Install(std::move(recorder));
    listener = &rt.CreateObject("Lobby").AddComponent<NetworkDiscoveryClient>();
    listener->ServerFound().Connect([this](const LanHostAnnouncement& s) { found.push_back(s); });
  }

  // Builds through the real type, which shortens long names and adds the NUL. An announcement with
  // too long a name therefore has to be written out by hand in the cases below.
  static std::string Payload(const std::string& name, const std::string& ip, int port) {
    return LanHostAnnouncement(name, ip, port).Payload();
  }

  // Declared before the runtime and so destroyed after it, which lets it take what is logged while
  // the runtime is torn down.
  testing_support::LogCapture log;
  engine::Runtime rt;
  engine::MemoryAnalytics* analytics = nullptr;
  NetworkDiscoveryClient* listener = nullptr;
  std::vector<LanHostAnnouncement> found;
};

TEST_F(NetworkDiscoveryClientTest, AcceptsOnlyAnnouncementsThatSendPlayersToTheirSender) {
  const int port = MatchMaker::Port();
  struct Case {
    const char* what;
    std::string from;
    std::string data;
    bool accepted;
  };
  // Sender and announced address agree in both cases about this device, yet they are refused: a
  // player must not be offered their own match. The two name cases stand one unit apart, on either
  // side of the limit.
  const Case cases[] = {
      {"a host naming its own address", "203.0.113.5", Payload("Ann", "203.0.113.5", port), true},
      {"without the NUL", "203.0.113.5", LanHostAnnouncement("Ann", "203.0.113.5", port).ToJson(), true},
      {"another device's address", "203.0.113.5", Payload("Ann", "203.0.113.9", port), false},
      {"no address", "203.0.113.5", Payload("Ann", "", port), false},
      {"this device's loopback", "127.0.0.1", Payload("Me", "127.0.0.1", port), false},
      {"this device's own address", Network::LocalIpAddress(), Payload("Me", Network::LocalIpAddress(), port),
       false},
      {"another port", "203.0.113.5", Payload("Ann", "203.0.113.5", port + 1), false},
      {"no port", "203.0.113.5", R"({"PlayerName":"Ann","Ip":"203.0.113.5"})", false},
      {"a name longer than an announcement carries", "203.0.113.5",
       R"({"PlayerName":")" + std::string(LanHostAnnouncement::kMaxPlayerNameUnits + 1, 'n') +
           R"(","Port":)" + std::to_string(port) + R"(,"Ip":"203.0.113.5"})",
       false},
      {"the longest name", "203.0.113.5",
       Payload(std::string(LanHostAnnouncement::kMaxPlayerNameUnits, 'n'), "203.0.113.5", port), true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below belongs to this datagram alone.
    found.clear();
    listener->OnReceivedBroadcast(c.from, c.data);
    EXPECT_EQ(found.size(), c.accepted ? 1u : 0u) << c.what;
    if (c.accepted && !found.empty())
      EXPECT_EQ(found[0].Ip, c.from) << c.what;
  }
  EXPECT_TRUE(log.Contains("refused an announcement from 203.0.113.5 that sends players to 203.0.113.9"));
  // A refusal over address, port or name length goes to the log; the analytics event is kept for
  // texts that cannot be read.
  EXPECT_TRUE(analytics->Events().empty()) << "every case above parses";
}

TEST_F(NetworkDiscoveryClientTest, UnparsableAnnouncementsAreReportedAndListeningGoesOn) {
  const int port = MatchMaker::Port();
  // Four ways to fail: no JSON at all, an object cut short, a port given as text, and an array
  // where an object belongs. Four stays below the number reported in full, so each one gets its
  // own event.
  for (const std::string& bad : {std::string("not json"), std::string(R"({"PlayerName":"Ann")"),
                                 std::string(R"({"Port":"55000"})"), std::string("[]")}) {
    listener->OnReceivedBroadcast("203.0.113.5", bad);
  }
  ASSERT_EQ(analytics->Events().size(), 4u);
  const engine::Analytics::Event& first = analytics->Events()[0];
  EXPECT_EQ(first.name, "Network");
  ASSERT_EQ(first.parameters.size(), 1u);
  EXPECT_EQ(first.parameters[0].first, NetworkDiscoveryClient::kParseFailureParameter);
  // rfind from position 0 tests for a prefix; the wording of the parser's error after it is left
  // open.
  EXPECT_EQ(first.parameters[0].second.rfind("Data: not json Error: ", 0), 0u) << first.parameters[0].second;
  EXPECT_TRUE(found.empty());

  // The same sender now sends a good announcement: earlier refusals must not shut it out.
  listener->OnReceivedBroadcast("203.0.113.5", Payload("Ann", "203.0.113.5", port));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], LanHostAnnouncement("Ann", "203.0.113.5", port));
}

// Junk at 3 000 datagrams a second once filled the disk with an analytics event and a log line
// each: a sender's first few are reported, the rest only counted until its interval ends.
TEST_F(NetworkDiscoveryClientTest, AFloodOfJunkFromOneSenderIsReportedAFewTimes) {
  const int port = MatchMaker::Port();
  // The first sender's text does not parse, the second's does but names another address. Both are
  // logged, while the first alone causes analytics events, hence one quota of events below and two
  // quotas of log lines.
  for (int i = 0; i < 3000; ++i) {
    listener->OnReceivedBroadcast("203.0.113.7", "not json " + std::to_string(i));
    listener->OnReceivedBroadcast("203.0.113.8", Payload("Ann", "203.0.113.9", port));
  }
  EXPECT_EQ(analytics->Events().size(), engine::RefusalSummary::kReportedInFull);
  std::size_t lines = 0;
  for (const auto& entry : log.Entries())
    if (entry.text.rfind("NetworkDiscoveryClient: ", 0) == 0)
      ++lines;
  EXPECT_EQ(lines, 2 * engine::RefusalSummary::kReportedInFull);
  // The lobby closes: what was only counted is told.
  rt.Destroy(listener->Owner());
  rt.Step(0.01);
  // Each sender is counted apart: 3000 datagrams less the 5 reported in full leave 2995. The
  // comparison ends before the length of the interval, which depends on the run.
  EXPECT_TRUE(log.Contains("NetworkDiscoveryClient: refused 2995 more datagrams from 203.0.113.7 in "));
  EXPECT_TRUE(log.Contains("NetworkDiscoveryClient: refused 2995 more datagrams from 203.0.113.8 in "));
}

TEST_F(NetworkDiscoveryClientTest, StoppingTwiceOnlySaysItIsStopped) {
  // One call is enough, because the fixture never starts a broadcast and the listener is already
  // stopped.
  listener->StopBroadcast();
  EXPECT_TRUE(log.Contains("NetworkDiscoveryClient broadcast already stopped"));
  EXPECT_FALSE(listener->BroadcastActive());
}

}  // namespace
}  // namespace bocce
