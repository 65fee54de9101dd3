/*
 * Checks how refused datagrams are condensed in the log: the first few from a sender are told in
 * full, the rest are only counted, and a summary line follows once the interval is over. Note
 * returns true while a refusal should be told in full, and Flush writes the counts that are due
 * and clears them. The tests pass the time in as seconds, so none of them waits for an interval.
 * The last test takes the same path through a real socket, where the listener's Update stands in
 * for direct calls.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/net/NetworkDiscovery.h"
#include "engine/net/RefusalSummary.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

// The phrase occurs in summaries of a named sender and of the shared account, but not in the lines
// told in full. The result keeps the log's order.
std::vector<std::string> Summaries(const testing_support::LogCapture& log) {
  std::vector<std::string> lines;
  for (const auto& entry : log.Entries())
    if (entry.text.find(" more datagrams from ") != std::string::npos)
      lines.push_back(entry.text);
  return lines;
}

TEST(RefusalSummaryTest, AFloodFromOneSenderIsAFewLinesAndOneCount) {
  testing_support::LogCapture log;
  RefusalSummary summary("Test: ");
  // The last refusal comes at 100 + 29999 / 3000, just under 110, so all of them fall into one
  // interval.
  int inFull = 0;
  // 3 000 a second for the whole interval.
  for (int i = 0; i < 30000; ++i)
    inFull += summary.Note("10.0.0.5", 100.0 + i / 3000.0) ? 1 : 0;
  EXPECT_EQ(inFull, static_cast<int>(RefusalSummary::kReportedInFull));
  EXPECT_EQ(summary.Pending(), 30000u - RefusalSummary::kReportedInFull);
  summary.Flush(105.0);
  EXPECT_TRUE(Summaries(log).empty()) << "the interval is not over";
  // Exactly ten seconds after the first refusal already counts as over.
  summary.Flush(110.0);
  ASSERT_EQ(Summaries(log).size(), 1u);
  // 30000 refusals less the 5 told in full leave 29995.
  EXPECT_EQ(Summaries(log)[0], "Test: refused 29995 more datagrams from 10.0.0.5 in 10 s");
  EXPECT_EQ(summary.Pending(), 0u);
  // A new interval: the sender's next refusals are told in full again.
  EXPECT_TRUE(summary.Note("10.0.0.5", 111.0));
}

TEST(RefusalSummaryTest, EachSenderHasItsOwnAccount) {
  struct Case {
    const char* sender;
    int refusals;
    const char* summaryLine;  // nullptr: every refusal was told in full
  };
  // The counts lie on both sides of the limit of 5: 1 and 5 leave nothing to sum up, 6 leaves 1
  // and 100 leaves 95. The seconds in a line are the span of the refusals, not the wait for the
  // flush: all came at 50.0, and that is written as 1 s.
  const std::vector<Case> cases = {
      {"10.0.0.1", 1, nullptr},
      {"10.0.0.2", static_cast<int>(RefusalSummary::kReportedInFull), nullptr},
      {"10.0.0.3", static_cast<int>(RefusalSummary::kReportedInFull) + 1,
       "Test: refused 1 more datagrams from 10.0.0.3 in 1 s"},
      {"10.0.0.4", 100, "Test: refused 95 more datagrams from 10.0.0.4 in 1 s"},
  };
  testing_support::LogCapture log;
  RefusalSummary summary("Test: ");
  for (const Case& c : cases) {
    int inFull = 0;
    for (int i = 0; i < c.refusals; ++i)
      inFull += summary.Note(c.sender, 50.0) ? 1 : 0;
    EXPECT_EQ(inFull, std::min(c.refusals, static_cast<int>(RefusalSummary::kReportedInFull))) << c.sender;
  }
  summary.Flush(60.0);
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.summaryLine)
      expected.push_back(c.summaryLine);
  // The comparison includes the order: the summaries must come in the order in which the senders
  // were first noted.
  EXPECT_EQ(Summaries(log), expected);
}

TEST(RefusalSummaryTest, ForgedSendersShareOneAccountPastTheLimit) {
  testing_support::LogCapture log;
  RefusalSummary summary("Test: ");
  // Dividing by 250 and taking the remainder gives 5000 different senders, the last ending in 19
  // and 249, so no sender is refused twice.
  int inFull = 0;
  for (int i = 0; i < 5000; ++i)
    inFull += summary.Note("198.51." + std::to_string(i / 250) + "." + std::to_string(i % 250), 10.0) ? 1 : 0;
  // Each told-apart sender's first refusal, and a few of the shared account's.
  EXPECT_EQ(inFull, static_cast<int>(RefusalSummary::kMaxSenders + RefusalSummary::kReportedInFull));
  summary.Flush(20.0);
  // A told-apart sender has one refusal and nothing left to count, so only the shared account has
  // a line to write.
  ASSERT_EQ(Summaries(log).size(), 1u);
  EXPECT_EQ(Summaries(log)[0],
            "Test: refused " +
                std::to_string(5000 - RefusalSummary::kMaxSenders - RefusalSummary::kReportedInFull) +
                " more datagrams from other senders in 1 s");
}

// Junk datagrams sent over loopback to a real listener: the log gets the first few and a count.
TEST(RefusalSummaryTest, AListenerFloodedWithJunkLogsAFewLinesAndACount) {
  NetworkDiscoverySettings settings;
  // Between 30000 and 39999 and different for most processes, which keeps it clear of the range
  // used by the discovery tests.
  settings.port = static_cast<std::uint16_t>(30000 + ::getpid() % 10000);
  NetworkDiscovery listener(settings);
  std::string error;
  ASSERT_TRUE(listener.StartAsListener(error)) << error;
  std::string encodeError;
  std::vector<std::uint8_t> odd = NetworkDiscovery::Encode(settings, "", encodeError);
  odd.push_back('a');  // an odd number of text bytes: refused

  // Created after the listener has started, so lines from its start are not among the entries.
  testing_support::LogCapture log;
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(settings.port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The listener reads after each burst of 40, so the socket's buffer need not hold all 400
  // datagrams at once.
  for (int burst = 0; burst < 10; ++burst) {
    for (int i = 0; i < 40; ++i)
      ::sendto(fd, odd.data(), odd.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    listener.Update(200.0 + burst * 0.1);
  }
  ::close(fd);
  // UDP may drop datagrams even on loopback, so the expected numbers come from what the listener
  // counted, not from the 400 sent.
  const std::uint64_t refused = listener.Stats().refused;
  ASSERT_GT(refused, RefusalSummary::kReportedInFull);
  // Summaries begin with the same words as the full reports, so they have to be left out by their
  // own phrase.
  std::size_t toldInFull = 0;
  for (const auto& entry : log.Entries())
    if (entry.text.rfind("NetworkDiscovery: refused", 0) == 0 &&
        entry.text.find(" more datagrams ") == std::string::npos)
      ++toldInFull;
  EXPECT_EQ(toldInFull, RefusalSummary::kReportedInFull);
  EXPECT_TRUE(Summaries(log).empty());
  // One interval after the first burst at 200.0, which makes the summary due.
  listener.Update(200.0 + RefusalSummary::kIntervalSeconds);
  ASSERT_EQ(Summaries(log).size(), 1u);
  EXPECT_EQ(Summaries(log)[0], "NetworkDiscovery: refused " +
                                   std::to_string(refused - RefusalSummary::kReportedInFull) +
                                   " more datagrams from 127.0.0.1 in 1 s");
}

}  // namespace
}  // namespace engine
