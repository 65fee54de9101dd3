// A returning Android player whose data folder holds a symbolic-link loop where the cloud merge
// keeps its journal ("settings.sync"). Sign-in loads the saved game and the merge first looks
// for a journal left by a merge that was cut short: the loop is a damaged journal, reported and
// cleared, and the game goes on to the main menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "economy/CloudSyncJournal.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "scenes/GameSession.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

TEST(MergeJournalLoop, IsTakenForADamagedJournalAndTheMenuComes) {
  const std::filesystem::path cloud =
      std::filesystem::temp_directory_path() / ("bocce-loop-cloud-" + std::to_string(::getpid()));
  std::filesystem::remove_all(cloud);
  engine::LocalGameServices::Options services;
  services.platform = engine::GameServices::Platform::Android;
  services.cloudDir = cloud;
  engine::GameServices::Install(std::make_unique<engine::LocalGameServices>(services));

  testing_support::LogCapture log;
  GameSession::Options options = GameSession::Returning();
  options.beforeStart = [](engine::Runtime&) {
    const std::filesystem::path journal = CloudSyncJournal::FilePath();
    const std::filesystem::path other = journal.parent_path() / "settings.sync.other";
    std::filesystem::create_symlink(other, journal);
    std::filesystem::create_symlink(journal, other);
  };
  GameSession game(options);
  ASSERT_TRUE(game.Started());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 20.0))
      << "still in " << game.Scene();
  EXPECT_TRUE(log.Contains("Cloud merge journal '" + CloudSyncJournal::FilePath().string() + "' is damaged"));
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(CloudSyncJournal::FilePath(), ec)))
      << "the loop is still there";
  std::filesystem::remove_all(cloud, ec);
}

}  // namespace
}  // namespace bocce
