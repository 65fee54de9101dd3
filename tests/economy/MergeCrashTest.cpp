#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "economy/CloudMerge.h"
#include "economy/CloudSyncJournal.h"
#include "economy/GPGManager.h"
#include "economy/LoginManager.h"
#include "economy/Settings.h"
#include "engine/core/FileStore.h"
#include "support/ChildProcess.h"
#include "support/PlatformFixture.h"

namespace bocce {
namespace {

// "android_outside_written" for (android, outside-written).
std::string PlatformAndStepName(const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& param) {
  std::string name = std::string(std::get<0>(param.param)) + "_" + std::get<1>(param.param);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// A child process merges 50 points and 5 coins earned on this device into an outside copy
// holding 100 and 10, and dies at one step of the merge. The next start of the game (this test
// process, signing in on the same folders) must end with 150 and 15 on both sides: the local
// amounts counted exactly once, whichever step the first process died at.
class MergeCrashTest : public testing_support::PlatformFixture,
                       public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
 protected:
  // The exit code of the child, or -1 when it did not exit normally.
  int RunChild(const std::string& platform, const std::string& step) {
    return testing_support::RunChildProcess({BOCCE_MERGE_CRASH_CHILD, dir.string(), platform, step});
  }
  std::string Outside(Platform platform) {
    if (platform == Platform::Ios)
      return keychain->Get("Points").value_or("") + ";" + keychain->Get("Coins").value_or("");
    const auto bytes = engine::FileStore::ReadAll(games->SavedGameFile(GPGManager::kSavedGameName));
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
  }
};

TEST_P(MergeCrashTest, AProcessKilledAtAnyStepOfTheMergeCreditsTheLocalAmountsExactlyOnce) {
  const std::string platformName = std::get<0>(GetParam());
  const std::string step = std::get<1>(GetParam());
  const Platform platform = *engine::GameServices::ParsePlatform(platformName);
  UsePlatform(platform);
  if (platform == Platform::Ios) {
    ASSERT_TRUE(keychain->Set("Points", "100"));
    ASSERT_TRUE(keychain->Set("Coins", "10"));
  } else {
    std::filesystem::create_directories(dir / "cloud");
    ASSERT_TRUE(engine::FileStore::WriteAtomic(games->SavedGameFile(GPGManager::kSavedGameName),
                                               std::string("100;10")));
  }
  Settings::Data().SetPointsCoins(0, 0);
  Settings::Data().AddPointsCoins(50, 5);
  ASSERT_TRUE(Settings::Save(false));
  Settings::ResetForTesting();

  EXPECT_EQ(RunChild(platformName, step), step == "none" ? 0 : 3) << "the child must die at " << step;

  int finished = 0;
  LoginManager::Login([&] { ++finished; });
  ASSERT_TRUE(FramesUntil([&] { return finished > 0; }));
  EXPECT_EQ(Settings::Data().GetPoints(), 150);
  EXPECT_EQ(Settings::Data().GetCoins(), 15);
  EXPECT_EQ(Settings::Data().GetPointsToSync(), 0);
  EXPECT_EQ(Settings::Data().GetCoinsToSync(), 0);
  EXPECT_EQ(Outside(platform), "150;15");
  EXPECT_FALSE(std::filesystem::exists(CloudSyncJournal::FilePath()));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, MergeCrashTest,
                         ::testing::Combine(::testing::Values("android", "ios"),
                                            ::testing::Values("none", "journal-written", "profile-saved",
                                                              "outside-written", "journal-removed")),
                         PlatformAndStepName);

// The same merge, killed at one step after the purchase of a 1000-coin pack, and then another
// device adds 5 coins to the outside copy before this device starts again. Whether or not the
// dead merge wrote the copy, the pack is counted once: 1005 coins on both sides.
class MergeCrashThenAnotherDeviceTest : public MergeCrashTest {
 protected:
  void AnotherDeviceAddsCoins(Platform platform, int coins) {
    if (platform == Platform::Ios) {
      const auto now = CloudMerge::ParseTotal(keychain->Get("Coins").value_or(""));
      ASSERT_TRUE(now.has_value());
      ASSERT_TRUE(keychain->Set("Coins", std::to_string(*now + coins)));
      return;
    }
    std::optional<CloudMerge::SavedGameText> copy = CloudMerge::ParseSavedGame(Outside(platform));
    ASSERT_TRUE(copy.has_value());
    copy->coins += coins;
    ASSERT_TRUE(engine::FileStore::WriteAtomic(games->SavedGameFile(GPGManager::kSavedGameName),
                                               CloudMerge::FormatSavedGame(*copy)));
  }
  static std::string Totals(const std::string& copy) {
    const std::vector<std::string> fields = CloudMerge::Split(copy, ';');
    return fields.size() < 2 ? copy : fields[0] + ";" + fields[1];
  }
};

TEST_P(MergeCrashThenAnotherDeviceTest, ThePackIsCountedOnceWhetherOrNotTheDeadMergeWroteTheCopy) {
  const std::string platformName = std::get<0>(GetParam());
  const std::string step = std::get<1>(GetParam());
  const Platform platform = *engine::GameServices::ParsePlatform(platformName);
  UsePlatform(platform);
  ASSERT_EQ(RunChild(platformName, "none"), 0) << "a first merge to a clean state";
  ASSERT_EQ(Totals(Outside(platform)), "0;0");
  ASSERT_EQ(testing_support::RunChildProcess({BOCCE_PURCHASE_CRASH_CHILD, dir.string(), "none"}), 0)
      << "the pack is credited";
  EXPECT_EQ(RunChild(platformName, step), 3) << "the child must die at " << step;
  AnotherDeviceAddsCoins(platform, 5);

  int finished = 0;
  LoginManager::Login([&] { ++finished; });
  ASSERT_TRUE(FramesUntil([&] { return finished > 0; }));
  EXPECT_EQ(Settings::Data().GetCoins(), 1005);
  EXPECT_EQ(Settings::Data().GetCoinsToSync(), 0);
  EXPECT_EQ(Totals(Outside(platform)), "0;1005");
  EXPECT_FALSE(std::filesystem::exists(CloudSyncJournal::FilePath()));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, MergeCrashThenAnotherDeviceTest,
                         ::testing::Combine(::testing::Values("android", "ios"),
                                            ::testing::Values("journal-written", "profile-saved",
                                                              "outside-written", "journal-removed")),
                         PlatformAndStepName);

}  // namespace
}  // namespace bocce
