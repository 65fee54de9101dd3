/*
 * Feeds name files of its own making to PlayerNames and checks how they are split, drawn from and
 * cached. The names are loaded on first use and then kept for the process, failed loads included,
 * so a file written later has no effect until ResetForTesting drops them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "match/hud/PlayerNames.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;

// Resources from a folder of the test's own, holding only what the test writes there.
class PlayerNamesTest : public ::testing::Test {
 protected:
  PlayerNamesTest() {
    fs::remove_all(root_);
    fs::create_directories(root_ / "PlayerNames");
    engine::Resources::SetRoot(root_);
  }
  ~PlayerNamesTest() override {
    engine::Resources::SetRoot(previousRoot_);
    fs::remove_all(root_);
  }

  fs::path NamesFile() const { return root_ / "PlayerNames" / "PlayerNames.txt"; }
  void WriteNames(const std::string& bytes) {
    // Binary mode writes the bytes as given, so line endings reach PlayerNames unchanged on any
    // platform.
    std::ofstream out(NamesFile(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  testing_support::LogCapture log;

 private:
  const fs::path previousRoot_ = engine::Resources::Root();
  const fs::path root_ = fs::temp_directory_path() / ("bocce-player-names-" + std::to_string(::getpid()));
};

TEST_F(PlayerNamesTest, LinesAreCutAtLineFeedsOnlyAndEmptyOnesDropped) {
  // The carriage return stays part of the name, the empty lines vanish, and the last line counts
  // although no line feed ends it.
  WriteNames("Ana\r\nBruno\r\n\nCarla\n\nDavid\xC3\xA9");
  const std::vector<std::string> expected{"Ana\r", "Bruno\r", "Carla", "David\xC3\xA9"};
  EXPECT_EQ(PlayerNames::Names(), expected);
}

TEST_F(PlayerNamesTest, NamesAreDrawnUniformlyFromAllOfThem) {
  WriteNames("Ana\nBruno\nCarla\n");
  // A fixed seed makes the counts repeatable. 3000 draws over three names average 1000 each, and
  // the bounds allow less than 120 either way.
  engine::Random::Seed(11);
  std::map<std::string, int> draws;
  for (int i = 0; i < 3000; ++i)
    ++draws[PlayerNames::GetName()];
  ASSERT_EQ(draws.size(), 3u);
  for (const auto& [name, count] : draws) {
    EXPECT_TRUE(name == "Ana" || name == "Bruno" || name == "Carla") << name;
    EXPECT_GT(count, 880) << name;
    EXPECT_LT(count, 1120) << name;
  }
}

TEST_F(PlayerNamesTest, TheResourceIsReadOncePerProcess) {
  WriteNames("Ana\n");
  EXPECT_EQ(PlayerNames::GetName(), "Ana");
  WriteNames("Zoe\n");
  PlayerNames::Load();
  EXPECT_EQ(PlayerNames::GetName(), "Ana");
}

TEST_F(PlayerNamesTest, WithoutAnyNameEveryDrawIsEmptyAndTheErrorIsLoggedOnce) {
  struct Case {
    const char* what;
    bool write;
    std::string bytes;
  };
  const Case cases[] = {
      {"missing resource", false, ""},
      {"only empty lines", true, "\n\n\n"},
      {"not UTF-8", true, "Ana\n\xFF\xFE\n"},
  };
  for (const Case& c : cases) {
    // Bytes FF and FE never occur in UTF-8, and they void the whole file, the valid Ana included.
    // The three reads of a case may log a single error between them, so a failed load must not be
    // retried.
    PlayerNames::ResetForTesting();
    fs::remove(NamesFile());
    if (c.write)
      WriteNames(c.bytes);
    log.Clear();
    EXPECT_EQ(PlayerNames::GetName(), "") << c.what;
    EXPECT_EQ(PlayerNames::GetName(), "") << c.what;
    EXPECT_TRUE(PlayerNames::Names().empty()) << c.what;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.what;
    EXPECT_TRUE(log.Contains("PlayerNames/PlayerNames")) << c.what;
  }
}

}  // namespace
}  // namespace bocce
