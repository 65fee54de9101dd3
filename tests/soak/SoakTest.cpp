// 200 autoplayed matches, across the four difficulties and many seeds, one after the other in
// one process: every match must end with a winner above 6 and rounds that add up, and the heap
// in use after the last fifty matches must be no larger than after the first fifty.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "match/MatchSession.h"
#include "match/Referee.h"

namespace bocce {
namespace {

constexpr int kMatches = 200;
constexpr int kWindow = 50;
// Slack for the allocator's own bookkeeping between two windows of matches.
constexpr double kAllowedGrowthBytes = 1.0 * 1024 * 1024;

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

TEST(Soak, TwoHundredAutoplayedMatchesEndWellAndLeaveNoMemoryBehind) {
  // The matches' own messages would bury the results.
  engine::Log::SetLevel(engine::LogLevel::Error);
  const std::array<const char*, 4> difficulties{"Easy", "Medium", "Hard", "Flawless"};
  std::vector<double> heap;
  for (int i = 0; i < kMatches; ++i) {
    MatchSession::Options o;
    o.difficulty = difficulties[static_cast<std::size_t>(i) % difficulties.size()];
    o.seed = 1000 + static_cast<std::uint64_t>(i);
    o.map = i % 5;
    SCOPED_TRACE(std::string(o.difficulty) + " seed " + std::to_string(o.seed));
    {
      MatchSession match(o);
      ASSERT_TRUE(match.PlayToTheEnd()) << "no winner";
      const auto& rounds = match.Rounds();
      int server = 0;
      int client = 0;
      for (const auto& r : rounds) {
        ASSERT_TRUE(r.pointsServer == 0 || r.pointsClient == 0);
        ASSERT_LE(r.pointsServer + r.pointsClient, Referee::BallsPerPlayer);
        server += r.pointsServer;
        client += r.pointsClient;
        ASSERT_EQ(r.totalServer, server);
        ASSERT_EQ(r.totalClient, client);
      }
      ASSERT_GT(std::max(server, client), Referee::WinScore - 1);
      ASSERT_EQ(rounds.back().winner, server > client ? BallOwner::Server : BallOwner::Client);
      // Every round threw all eight balls: the referee's counts came back to four each when the
      // round was scored, and nothing is left waiting.
      ASSERT_EQ(Referee::Instance()->BallsLeftMe(), Referee::BallsPerPlayer);
      ASSERT_EQ(Referee::Instance()->BallsLeftEnemy(), Referee::BallsPerPlayer);
      std::printf("match %3d %-8s seed %llu: %zu rounds, %d:%d, %.0f s of play\n", i + 1,
                  o.difficulty.c_str(), static_cast<unsigned long long>(o.seed), rounds.size(), server,
                  client, match.GameTime());
    }
    malloc_trim(0);
    heap.push_back(static_cast<double>(HeapInUse()));
  }
  const double first = std::accumulate(heap.begin(), heap.begin() + kWindow, 0.0) / kWindow;
  const double last = std::accumulate(heap.end() - kWindow, heap.end(), 0.0) / kWindow;
  std::printf("heap in use: first %d matches %.0f KiB, last %d matches %.0f KiB\n", kWindow, first / 1024,
              kWindow, last / 1024);
  EXPECT_LE(last, first + kAllowedGrowthBytes);
}

}  // namespace
}  // namespace bocce
