/*
 * Checks the text form of a recorded match and the folder that holds saved ones, without running
 * any match. The first three tests start from one sample record: it is written to JSON and read
 * back, either untouched, with one piece of text swapped, or with a changed step count. The reader
 * answers with an optional record and an error string, and the tests look at both. The last test
 * saves the sample to a temporary folder and checks which files remain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "match/MatchRecorder.h"
#include "match/ReplayRecord.h"

namespace bocce {
namespace {

// The two throws differ so that the flags are seen both set and unset. The refusal test edits this
// record's JSON by searching for literal text, so changing the lob's side, aim, steps or round, or
// the first hash, means changing those searches too.
ReplayRecord Sample() {
  ReplayRecord r;
  r.build = "1.5.0";
  r.seed = 18446744073709551615ull;  // the largest seed survives the file
  r.difficulty = "Hard";
  r.mapIndex = 2;
  r.mapTemplate = "MapRoman";
  r.setServer = "server-set";
  r.setClient = "client-set";
  ReplayRecord::Throw little;
  little.littleBall = true;
  little.from = {0.0f, 0.2f, 6.7f};
  little.aim = {-0.19084888696670532f, 0.0f, -11.0169095993042f};
  little.steps = 75;
  little.restHash = 0xf2ac002c08750cb6ull;
  ReplayRecord::Throw lob;
  lob.round = 2;
  lob.side = BallOwner::Client;
  lob.from = {0.1234567f, 0.2f, 6.7f};
  // As a double, 0.3f is 0.30000001192092896, the digits the refusal cases search for.
  lob.aim = {0.3f, 0.0f, -9.1f};
  lob.lob = true;
  lob.backSpin = true;
  lob.focusAim = true;
  lob.steadyAim = true;
  lob.steps = 0;
  lob.restHash = 1;
  r.throws = {little, lob};
  // Each round ends with the running totals: 0 + 3 = 3 for the server and 2 + 0 = 2 for the client
  // after round two.
  r.rounds = {{1, 0, 2, 0, 2}, {2, 3, 0, 3, 2}};
  r.winner = BallOwner::Server;
  return r;
}

TEST(ReplayRecordTest, EveryFieldSurvivesTheFileToTheBit) {
  const ReplayRecord in = Sample();
  std::string error;
  const std::optional<ReplayRecord> out = ReplayRecord::FromJson(in.ToJson(), error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->build, in.build);
  EXPECT_EQ(out->seed, in.seed);
  EXPECT_EQ(out->difficulty, in.difficulty);
  EXPECT_EQ(out->mapIndex, in.mapIndex);
  EXPECT_EQ(out->mapTemplate, in.mapTemplate);
  EXPECT_EQ(out->setServer, in.setServer);
  EXPECT_EQ(out->setClient, in.setClient);
  EXPECT_EQ(out->winner, in.winner);
  // The sizes must agree before the loop indexes both lists.
  ASSERT_EQ(out->throws.size(), in.throws.size());
  for (std::size_t i = 0; i < in.throws.size(); ++i) {
    const ReplayRecord::Throw& a = in.throws[i];
    const ReplayRecord::Throw& b = out->throws[i];
    EXPECT_EQ(b.round, a.round);
    EXPECT_EQ(b.side, a.side);
    EXPECT_EQ(b.littleBall, a.littleBall);
    // Exactly the same floats: a throw one bit off is another throw.
    EXPECT_EQ(b.from, a.from);
    EXPECT_EQ(b.aim, a.aim);
    EXPECT_EQ(b.lob, a.lob);
    EXPECT_EQ(b.backSpin, a.backSpin);
    EXPECT_EQ(b.focusAim, a.focusAim);
    EXPECT_EQ(b.steadyAim, a.steadyAim);
    EXPECT_EQ(b.steps, a.steps);
    EXPECT_EQ(b.restHash, a.restHash);
  }
  ASSERT_EQ(out->rounds.size(), 2u);
  EXPECT_EQ(out->rounds[1].pointsServer, 3);
  EXPECT_EQ(out->rounds[1].totalClient, 2);
}

TEST(ReplayRecordTest, RefusesWhatItCannotPlayAndSaysWhy) {
  const std::string good = Sample().ToJson();
  // Replaces only the first occurrence. If the text is not found, the expectation fails and the
  // good JSON comes back unchanged, so a case whose search went stale is reported by the text it
  // looked for.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
      text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Some searches span line breaks and indentation, so they depend on the writer's exact layout.
  // Dropping the first aim number leaves two. 1e39 fits a double but exceeds the largest float,
  // about 3.4e38. The "side" after "round" ties that edit to the lob's entry.
  const std::vector<Case> cases = {
      {"not JSON", "{\"format\": 1,", "not a JSON object"},
      {"a list", "[1, 2]", "not a JSON object"},
      {"a later format", edited("\"format\": 1", "\"format\": 2"), "newer than this build reads"},
      {"no throws", edited("\"throws\"", "\"throwz\""), "missing \"throws\""},
      {"an unknown kind", edited("\"kind\": \"lob\"", "\"kind\": \"smash\""), "\"kind\" is not lob or toss"},
      {"an unknown side", edited("\"side\": \"client\"", "\"side\": \"referee\""), "\"side\""},
      {"a throw by nobody", edited("\"side\": \"client\"", "\"side\": \"none\""), "a throw has no side"},
      {"a point of two numbers", edited("\"aim\": [\n    0.30000001192092896,", "\"aim\": ["),
       "\"aim\" is not three numbers"},
      {"a point of text", edited("0.30000001192092896", "\"far\""), "not a finite number"},
      {"a point beyond any float", edited("0.30000001192092896", "1e39"), "not a finite number"},
      {"negative steps", edited("\"steps\": 0", "\"steps\": -4"), "\"steps\" is out of range"},
      {"a hash that is not hexadecimal", edited("f2ac002c08750cb6", "not-a-hash"), "\"restHash\""},
      {"a round of text", edited("\"round\": 2,\n   \"side\"", "\"round\": \"two\",\n   \"side\""),
       "\"round\" is not a whole number"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReplayRecord::FromJson(c.text, error)) << c.name;
    // A refusal for some other cause fails here, so each case proves its own check.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

// Playback waits out a throw's steps: a file claiming more than a turn can take would keep the
// game waiting (a billion steps is some eight months of game time).
TEST(ReplayRecordTest, AThrowClaimingMoreStepsThanATurnCanTakeIsRefused) {
  struct Case {
    std::int64_t steps;
    bool played;
  };
  // The limit itself is accepted and one more is refused. The largest 64-bit value would expose a
  // check made after narrowing the number.
  const std::vector<Case> cases = {
      {0, true},
      {1500, true},
      {ReplayRecord::kMostStepsPerThrow, true},
      {ReplayRecord::kMostStepsPerThrow + 1, false},
      {1'000'000'000, false},
      {std::numeric_limits<std::int64_t>::max(), false},
  };
  for (const Case& c : cases) {
    ReplayRecord record = Sample();
    // Writing accepts any of these counts; the limit is applied on reading.
    record.throws[1].steps = c.steps;
    std::string error;
    const std::optional<ReplayRecord> read = ReplayRecord::FromJson(record.ToJson(), error);
    EXPECT_EQ(read.has_value(), c.played) << c.steps << " steps: " << error;
    if (read) {
      EXPECT_EQ(read->throws[1].steps, c.steps);
    } else {
      EXPECT_NE(error.find("more than the longest turn takes"), std::string::npos)
          << c.steps << ": " << error;
    }
  }
}

TEST(ReplayRecordTest, TheFolderKeepsTheNewestTwentyReplays) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "bocce-replays-kept";
  // The temporary folder can outlive a run, and leftovers would upset the exact count below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Older replays and a file of someone else's: only replays are counted and removed.
  for (int i = 0; i < 25; ++i) {
    char name[64];
    // Two padded digits make name order match age, from 00 to 24.
    std::snprintf(name, sizeof name, "replay-20200101-0000%02d-00.json", i);
    std::ofstream(folder / name) << "{}";
  }
  std::ofstream(folder / "notes.txt") << "mine";
  std::vector<std::filesystem::path> saved;
  for (int i = 0; i < 3; ++i) {
    const auto path = MatchRecorder::Save(Sample(), folder);
    ASSERT_TRUE(path);
    saved.push_back(*path);
  }
  // Three replays in one second get names that sort in the order they were saved.
  EXPECT_LT(saved[0].filename(), saved[1].filename());
  // Strict order also rules out two saves sharing one name.
  EXPECT_LT(saved[1].filename(), saved[2].filename());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  // Directory iteration has no set order. Sorting puts "notes.txt" ahead of the "replay-" names.
  std::sort(left.begin(), left.end());
  // 17 old replays (08 to 24) and the 3 new ones make 20; the extra one is the notes file.
  ASSERT_EQ(left.size(), MatchRecorder::kKeptReplays + 1);
  EXPECT_EQ(left.front(), "notes.txt");
  // The 25 old ones and the 3 new ones: the 8 oldest are gone.
  EXPECT_EQ(left[1], "replay-20200101-000008-00.json");
  for (const auto& path : saved)
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  std::string error;
  // The temporary stream lives until the whole expression ends, so its buffer is still valid while
  // the string is filled.
  const auto reread = ReplayRecord::FromJson(
      std::string(std::istreambuf_iterator<char>(std::ifstream(saved[2]).rdbuf()), {}), error);
  EXPECT_TRUE(reread) << error;
}

}  // namespace
}  // namespace bocce
