/*
 * Checks that a file with a size cap moves its content to a single old copy and goes on in a fresh
 * file. The first tests drive RotatingFile directly with lines of known length, and the last two
 * reach the same behaviour through the log and the analytics writer, with the caps those classes
 * declare. Everything is written to a temporary folder named after the process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RotatingFile.h"
#include "engine/services/LocalAnalytics.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class RotatingFileTest : public ::testing::Test {
 protected:
  // Clears what an earlier run with the same process id may have left, as old content would count
  // towards the cap.
  RotatingFileTest() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RotatingFileTest() override { fs::remove_all(dir); }

  static std::string Text(const fs::path& path) {
    // Binary mode keeps the bytes as they are on disk, so sizes and line ends compare exactly.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static std::string Line(int n) {
    std::string line = "line " + std::to_string(n);
    // Pads to 29 characters, so with the newline each line is 30 bytes whatever the number of
    // digits.
    line.resize(29, '.');
    return line + "\n";
  }

  const fs::path dir = fs::temp_directory_path() / ("bocce-rotating-" + std::to_string(::getpid()));
};

TEST_F(RotatingFileTest, PastTheCapTheFileBecomesItsOldCopyAndTheNewestLinesAreKept) {
  const fs::path path = dir / "a.log";
  RotatingFile file(path, 100);
  ASSERT_TRUE(file.Open());
  for (int n = 1; n <= 10; ++n)
    ASSERT_TRUE(file.Append(Line(n))) << n;
  // Three lines of 30 bytes fit under 100; the tenth starts a fourth file.
  EXPECT_EQ(Text(path), Line(10));
  EXPECT_EQ(Text(RotatingFile::OldCopyPath(path)), Line(7) + Line(8) + Line(9));
  EXPECT_FALSE(fs::exists(dir / "a.log.2")) << "only one old copy is kept";
}

TEST_F(RotatingFileTest, AFileAlreadyPastTheCapRotatesAtTheFirstLine) {
  const fs::path path = dir / "a.log";
  // The temporary stream closes at the end of the statement, so all 500 bytes are on disk before
  // Open.
  std::ofstream(path) << std::string(500, 'x');
  RotatingFile file(path, 100);
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Append(Line(1)));
  EXPECT_EQ(Text(path), Line(1));
  EXPECT_EQ(Text(RotatingFile::OldCopyPath(path)).size(), 500u);
}

TEST_F(RotatingFileTest, WithNoRoomForAnOldCopyTheCapStillHolds) {
  const fs::path path = dir / "a.log";
  // A directory with something in it stands where the old copy would go, so the file cannot be
  // renamed over it.
  fs::create_directories(RotatingFile::OldCopyPath(path) / "inside");
  RotatingFile file(path, 100);
  ASSERT_TRUE(file.Open());
  for (int n = 1; n <= 10; ++n)
    ASSERT_TRUE(file.Append(Line(n))) << n;
  EXPECT_LE(fs::file_size(path), 100u);
  // Compares only the last 30 bytes: the newest line must survive, whatever else was kept.
  EXPECT_EQ(Text(path).substr(Text(path).size() - Line(10).size()), Line(10));
  EXPECT_TRUE(fs::is_directory(RotatingFile::OldCopyPath(path) / "inside"));
}

TEST_F(RotatingFileTest, TheLogFileIsCappedAndRotated) {
  const fs::path path = dir / "bocce.log";
  ASSERT_TRUE(Log::OpenFile(path));
  // The level belongs to the whole process and is put back after the loop.
  const LogLevel level = Log::Level();
  Log::SetLevel(LogLevel::Info);
  const std::string line(1000, 'l');
  Log::SetStderrEnabled(false);
  // One and a half caps of message text force at least one rotation.
  for (std::uintmax_t written = 0; written < Log::kMaxFileBytes * 3 / 2; written += line.size())
    Log::Write(LogLevel::Error, line);
  Log::SetStderrEnabled(true);
  Log::SetLevel(level);
  Log::CloseFile();
  EXPECT_LE(fs::file_size(path), Log::kMaxFileBytes);
  ASSERT_TRUE(fs::exists(RotatingFile::OldCopyPath(path)));
  EXPECT_LE(fs::file_size(RotatingFile::OldCopyPath(path)), Log::kMaxFileBytes);
  // An old copy above half the cap shows that the file was filled before it was rotated, not cut
  // early.
  EXPECT_GT(fs::file_size(RotatingFile::OldCopyPath(path)), Log::kMaxFileBytes / 2);
}

TEST_F(RotatingFileTest, TheAnalyticsFileIsCappedAndRotated) {
  const fs::path path = dir / LocalAnalytics::kFileName;
  LocalAnalytics analytics(path);
  const Analytics::Event event{"Network", {{"junk", std::string(1000, 'j')}}};
  // Counts only the 1000 bytes of junk in each event, so the loop sends at least one and a half
  // caps.
  for (std::uintmax_t sent = 0; sent < LocalAnalytics::kMaxFileBytes * 3 / 2; sent += 1000)
    analytics.Send(event);
  EXPECT_LE(fs::file_size(path), LocalAnalytics::kMaxFileBytes);
  ASSERT_TRUE(fs::exists(RotatingFile::OldCopyPath(path)));
  EXPECT_LE(fs::file_size(RotatingFile::OldCopyPath(path)), LocalAnalytics::kMaxFileBytes);
  // Both copies are whole events, line by line.
  const auto kept = LocalAnalytics::ReadEvents(path);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->empty());
  EXPECT_TRUE(LocalAnalytics::ReadEvents(RotatingFile::OldCopyPath(path)));
}

}  // namespace
}  // namespace engine
