/*
 * Signs in and merges the local profile with its outside copy, which is a saved game file on
 * Android, keychain entries on iOS and nothing on the desktop. The rule checked is that a new
 * total is the outside total plus the local amounts to sync, while ball sets are united; with no
 * outside copy yet, the local totals are written out instead. A typical test fills the outside
 * copy, sets the profile, runs frames until the handler comes, then reads both sides back. A
 * failed or refused merge must keep the amounts to sync and still call the handler, because
 * loading waits for it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ProcessState.h"
#include "economy/CloudSyncJournal.h"
#include "economy/GPGManager.h"
#include "economy/LoginManager.h"
#include "economy/Settings.h"
#include "economy/SocialManager.h"
#include "economy/iOSManager.h"
#include "engine/core/FileStore.h"
#include "support/NotAFile.h"
#include "support/PlatformFixture.h"

namespace bocce {
namespace {

using Operation = engine::LocalGameServices::Operation;

// The profile before a merge: totals, amounts to sync and ball sets.
struct Local {
  std::int32_t points = 0;
  std::int32_t coins = 0;
  // Part of the totals above, not on top of them: {50, 5, 50, 5} is a profile whose whole 50
  // points and 5 coins have yet to reach the outside copy. Negative when more was spent than
  // earned.
  std::int32_t pointsToSync = 0;
  std::int32_t coinsToSync = 0;
  std::vector<std::string> ids;
};

// Tests that need an outside copy call UsePlatform first, then fill the copy, then call SetLocal,
// so that both sides are in place before sign-in starts the first merge.
class CloudMergeTest : public testing_support::PlatformFixture {
 protected:
  // Totals and amounts are set the way play sets them: an earlier merge fixed the totals, then
  // AddPointsCoins gathered the amounts to sync on top.
  void SetLocal(const Local& l) {
    Settings::SaveData& d = Settings::Data();
    // Subtracting first makes the totals come out right after the add below. With 400 coins and
    // -500 to sync, the total is set to 900 and the add brings it to 400, leaving -500 to sync.
    d.SetPointsCoins(l.points - l.pointsToSync, l.coins - l.coinsToSync);
    d.AddPointsCoins(l.pointsToSync, l.coinsToSync);
    for (const auto& id : l.ids)
      d.AddBallInfo(id);
    // Sign-in loads the profile from its file.
    ASSERT_TRUE(Settings::Save(false));
  }
  // Keeps the stored order, so comparisons also check that local sets come before those added from
  // outside.
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& b : Settings::Data().BallInfos)
      ids.push_back(b.Id);
    return ids;
  }
  std::filesystem::path SavedGame() const { return games->SavedGameFile(GPGManager::kSavedGameName); }
  void WriteSavedGame(const std::string& text) {
    // The directory may not exist yet, as several tests remove the whole cloud folder between
    // cases.
    std::filesystem::create_directories(SavedGame().parent_path());
    ASSERT_TRUE(engine::FileStore::WriteAtomic(SavedGame(), text));
  }
  std::string ReadSavedGame() const {
    const auto bytes = engine::FileStore::ReadAll(SavedGame());
    // The marker text tells a saved game that is missing from one that is there but empty.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
  }
  // Signs in and runs the first merge, as the loading scene does; true when `finished` came.
  bool SignIn() {
    int calls = 0;
    LoginManager::Login([&] { ++calls; });
    const bool done = FramesUntil([&] { return calls > 0; });
    // A few more frames give a wrongly repeated call time to show up before the count is checked.
    // The check allows zero calls, because a handler that never came is reported through the
    // return value.
    Frames(3);
    EXPECT_LE(calls, 1) << "finished must be called once";
    return done;
  }
  // One merge through the platform dispatch; true when its handler ran (exactly once).
  bool Sync() {
    // Counts as SignIn does. SyncSettings picks the outside copy by platform, so the same helper
    // serves the saved game and the keychain tests.
    int calls = 0;
    SocialManager::SyncSettings([&] { ++calls; });
    const bool done = FramesUntil([&] { return calls > 0; });
    Frames(3);
    EXPECT_LE(calls, 1);
    return done;
  }
  // The profile as a later run of the game reads it.
  Settings::SaveData Stored() {
    // Load replaces the profile in memory, so the current one is copied aside and put back;
    // otherwise looking at the file would change what the rest of the test sees.
    Settings::SaveData now = Settings::Data();
    Settings::Load();
    Settings::SaveData stored = Settings::Data();
    Settings::Data() = now;
    return stored;
  }
};

TEST_F(CloudMergeTest, SavedGameMergeAddsTheLocalAmountsToTheCloudTotalsOnBothSides) {
  struct Case {
    const char* name;
    const char* cloud;  // nullptr: no saved game yet
    // Read as points, coins, points to sync, coins to sync and ball sets. In the first case the
    // cloud's 100 and 10 plus the unsynced 50 and 5 give 150 and 15. Without a saved game the
    // totals 70 and 7 are kept, not just the 20 and 2 to sync. Coins spent offline give 900 - 500
    // = 400.
    Local local;
    std::int32_t points, coins;
    std::vector<std::string> ids;
    const char* cloudAfter;
  };
  const Case cases[] = {
      {"new device, cloud has progress", "100;10;setA", {50, 5, 50, 5, {}}, 150, 15, {"setA"}, "150;15;setA"},
      {"empty saved game keeps the local totals",
       nullptr,
       {70, 7, 20, 2, {"setB"}},
       70,
       7,
       {"setB"},
       "70;7;setB"},
      {"coins spent offline lower the cloud total",
       "300;900",
       {0, 400, 0, -500, {}},
       300,
       400,
       {},
       "300;400"},
      {"sets are united, never removed",
       "5;5;setA;setC",
       {5, 5, 0, 0, {"setB", "setA"}},
       5,
       5,
       {"setB", "setA", "setC"},
       "5;5;setB;setA;setC"},
      // Negative totals from the cloud are refused: NegativeOutsideTotalsAreRefusedAndTheLocalValuesKept.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Memory, cloud folder and profile file are all cleared, since sets or totals left by one case
    // would be merged into the next.
    bocce::ResetProcessState();
    std::filesystem::remove_all(dir / "cloud");
    std::filesystem::remove(Settings::FilePath());
    UsePlatform(Platform::Android);
    if (c.cloud)
      WriteSavedGame(c.cloud);
    ASSERT_TRUE(Settings::Save(false));
    SetLocal(c.local);
    ASSERT_TRUE(Settings::Save(false));
    ASSERT_TRUE(SignIn());
    EXPECT_TRUE(LoginManager::LoggedIn());
    EXPECT_EQ(Settings::Data().GetPoints(), c.points);
    EXPECT_EQ(Settings::Data().GetCoins(), c.coins);
    EXPECT_EQ(Settings::Data().GetPointsToSync(), 0);
    EXPECT_EQ(Settings::Data().GetCoinsToSync(), 0);
    EXPECT_EQ(Ids(), c.ids);
    EXPECT_EQ(ReadSavedGame(), c.cloudAfter);
    // Reading the file back shows that the cleared amounts were saved too. If they stayed in the
    // file, the next run would add them to the cloud a second time.
    const Settings::SaveData stored = Stored();
    EXPECT_EQ(stored.GetPoints(), c.points);
    EXPECT_EQ(stored.GetCoinsToSync(), 0);
    // The journal only matters while a merge is under way; one left behind after success could
    // make a later merge give back amounts that already arrived.
    EXPECT_FALSE(std::filesystem::exists(CloudSyncJournal::FilePath()));
  }
  // Checked once after the loop, because the log keeps the lines of every case; the loaded and
  // saved texts below belong to the first one.
  EXPECT_TRUE(log.Contains("OnSavedGameOpened status: Success"));
  EXPECT_TRUE(log.Contains("ReadData status: Success"));
  EXPECT_TRUE(log.Contains("String loaded: 100;10;setA"));
  EXPECT_TRUE(log.Contains("String to save: 150;15;setA"));
  EXPECT_TRUE(log.Contains("SaveData status: Success"));
  EXPECT_TRUE(log.Contains("User ID:local-"));
  EXPECT_TRUE(log.Contains("Successfully logged in:Desk User"));
}

TEST_F(CloudMergeTest, ASavedGameFailureKeepsTheAmountsForTheNextMergeAndStillFinishes) {
  // The three steps in which a merge can break off: opening the saved game, reading it and writing
  // it back.
  for (Operation failing : {Operation::Open, Operation::Read, Operation::Commit}) {
    SCOPED_TRACE(static_cast<int>(failing));
    bocce::ResetProcessState();
    std::filesystem::remove_all(dir / "cloud");
    UsePlatform(Platform::Android);
    WriteSavedGame("100;10;setA");
    SetLocal({60, 6, 40, 4, {}});
    ASSERT_TRUE(Settings::Save(false));
    games->SetFailing(failing, true);
    ASSERT_TRUE(SignIn()) << "the loading scene waits for finished";
    // Still the local 60 and not 100 + 40, since a total taken over from a merge that failed would
    // hold amounts the cloud never got.
    EXPECT_EQ(Settings::Data().GetPoints(), 60);
    EXPECT_EQ(Settings::Data().GetCoins(), 6);
    EXPECT_EQ(Settings::Data().GetPointsToSync(), 40);
    EXPECT_EQ(Settings::Data().GetCoinsToSync(), 4);
    EXPECT_EQ(Stored().GetPointsToSync(), 40) << "the stored profile keeps them too";
    EXPECT_EQ(ReadSavedGame(), "100;10;setA");
    // Ball sets read before a failed commit stay.
    if (failing == Operation::Commit) {
      EXPECT_EQ(Ids(), std::vector<std::string>{"setA"});
    }
    games->SetFailing(failing, false);
    ASSERT_TRUE(Sync());
    // The retry adds the kept amounts exactly once: 100 + 40 = 140 and 10 + 4 = 14. Counting them
    // in both attempts would give 180 and 18.
    EXPECT_EQ(ReadSavedGame(), "140;14;setA");
    EXPECT_EQ(Settings::Data().GetPoints(), 140);
    EXPECT_EQ(Settings::Data().GetPointsToSync(), 0);
  }
  EXPECT_TRUE(log.Contains("SaveData status: Failure"));
  EXPECT_TRUE(log.Contains("OnSavedGameOpened status: Failure"));
  EXPECT_TRUE(log.Contains("ReadData status: Failure"));
}

TEST_F(CloudMergeTest, TotalsThatAreNotWholeNumbersStillFinishAndLeaveBothSidesAlone) {
  // In turn: letters for points, a fraction for coins, no coins at all, points too large for 32
  // bits, and two empty parts. The saved game must stay as it is, even when only one of the totals
  // is unreadable.
  for (const char* cloud : {"abc;10;setA", "100;1.5", "100", "99999999999;1", ";"}) {
    SCOPED_TRACE(cloud);
    bocce::ResetProcessState();
    UsePlatform(Platform::Android);
    WriteSavedGame(cloud);
    SetLocal({30, 3, 30, 3, {}});
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(ReadSavedGame(), cloud);
    EXPECT_EQ(Settings::Data().GetPoints(), 30);
    EXPECT_EQ(Settings::Data().GetPointsToSync(), 30);
  }
}

TEST_F(CloudMergeTest, SignInFailureLoadsTheProfileAndNeverSyncs) {
  UsePlatform(Platform::Android);
  SetLocal({10, 1, 10, 1, {}});
  Settings::Data().PlayerName = "Ana";
  ASSERT_TRUE(Settings::Save(false));
  // Empties the profile in memory, so the name and the points checked below can only have come
  // from the file.
  Settings::ResetForTesting();
  games->SetFailing(Operation::Authenticate, true);
  ASSERT_TRUE(SignIn());
  EXPECT_FALSE(LoginManager::LoggedIn());
  EXPECT_EQ(LoginManager::UserName(), "Ana");
  EXPECT_EQ(Settings::Data().GetPoints(), 10) << "the profile was loaded";
  EXPECT_TRUE(log.Contains("Google failed to Authorize your login"));
  EXPECT_TRUE(log.Contains("Error logging in"));
  ASSERT_TRUE(Sync()) << "a merge without sign-in still calls its handler";
  EXPECT_FALSE(std::filesystem::exists(SavedGame()));
  EXPECT_EQ(Settings::Data().GetPointsToSync(), 10);
}

// No platform is chosen here, so the fixture's default applies. The 10 points stay to be synced
// because there is no copy to add them to.
TEST_F(CloudMergeTest, DesktopSignsInAsTheDesktopUserAndHasNoOutsideCopy) {
  SetLocal({10, 1, 10, 1, {}});
  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(LoginManager::LoggedIn());
  EXPECT_EQ(LoginManager::UserName(), "Desk User");
  EXPECT_EQ(Settings::Data().GetPointsToSync(), 10);
  EXPECT_FALSE(std::filesystem::exists(dir / "cloud"));
}

TEST_F(CloudMergeTest, MergesAskedForMeanwhileRunOneAfterAnotherAndEachHandlerRunsOnce) {
  UsePlatform(Platform::Android, 2);
  WriteSavedGame("100;10");
  // Takes over the cloud's 100 and 10 first, so that everything added afterwards counts as earned
  // since a finished merge.
  ASSERT_TRUE(SignIn());
  int first = 0, second = 0;
  Settings::Data().AddPointsCoins(5, 1);
  SocialManager::SyncSettings([&] { ++first; });
  // Earned while the first merge is on its way: must reach the cloud once, by the second merge.
  Settings::Data().AddPointsCoins(7, 2);
  SocialManager::SyncSettings([&] { ++second; });
  ASSERT_TRUE(FramesUntil([&] { return first && second; }));
  Frames(10);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // 100 + 5 + 7 = 112 and 10 + 1 + 2 = 13. Losing the later amounts would give 105 points, and
  // sending them with both merges 119.
  EXPECT_EQ(ReadSavedGame(), "112;13");
  EXPECT_EQ(Settings::Data().GetPoints(), 112);
  EXPECT_EQ(Settings::Data().GetPointsToSync(), 0);
}

TEST_F(CloudMergeTest, ADamagedProfileAtSignInIsRestoredFromTheCloudAndFinishedStillComesOnce) {
  UsePlatform(Platform::Android, 1);
  WriteSavedGame("400;40;setA");
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(engine::FileStore::WriteAtomic(Settings::FilePath(), std::string("garbage")));
  // Loading the damaged file saves a fresh profile with a merge of its own, while sign-in asks
  // for the first merge: two merges, one handler, called once.
  int calls = 0;
  LoginManager::Login([&] { ++calls; });
  // The handler alone is not enough to wait for, as the other merge may still be running when it
  // comes. A fresh profile has nothing to sync, so merging twice leaves 400 and 40 unchanged.
  ASSERT_TRUE(FramesUntil([&] { return calls > 0 && !GPGManager::Busy(); }));
  Frames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Settings::Data().GetPoints(), 400);
  EXPECT_EQ(Settings::Data().GetCoins(), 40);
  EXPECT_EQ(Ids(), std::vector<std::string>{"setA"});
  EXPECT_EQ(ReadSavedGame(), "400;40;setA");
}

TEST_F(CloudMergeTest, KeychainMergeCoversMissingKeysTwoIdsAndAFailingStore) {
  UsePlatform(Platform::Ios);
  // Missing keys: the local totals and ids are written out.
  SetLocal({80, 8, 30, 3, {"setA"}});
  ASSERT_TRUE(SignIn());
  EXPECT_EQ(keychain->Get("Points"), "80");
  EXPECT_EQ(keychain->Get("Coins"), "8");
  EXPECT_EQ(keychain->Get("UnlockedBalls"), "setA");
  EXPECT_EQ(Settings::Data().GetPointsToSync(), 0);
  EXPECT_TRUE(log.Contains("Loaded data:  Points:  Coins:  UnlockedBalls: "));
  EXPECT_TRUE(log.Contains("Data to save:  Points: 80 Coins: 8 UnlockedBalls: setA"));

  // Another device wrote more, with two sets this one lacks.
  ASSERT_TRUE(keychain->Set("Points", "500"));
  ASSERT_TRUE(keychain->Set("UnlockedBalls", "setB;setC"));
  // The Coins key still holds 8 from the first merge, so the results are 500 + 5 = 505 and 8 - 3 =
  // 5.
  Settings::Data().AddPointsCoins(5, -3);
  ASSERT_TRUE(Sync());
  EXPECT_EQ(Settings::Data().GetPoints(), 505);
  EXPECT_EQ(Settings::Data().GetCoins(), 5);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"setA", "setB", "setC"}));
  EXPECT_EQ(keychain->Get("UnlockedBalls"), "setA;setB;setC");

  // A store that cannot be written keeps the amounts for the next merge.
  Settings::Data().AddPointsCoins(1, 1);
  keychain->SetFailing(true);
  ASSERT_TRUE(Sync());
  EXPECT_EQ(Settings::Data().GetPointsToSync(), 1);
  keychain->SetFailing(false);
  ASSERT_TRUE(Sync());
  // The amount kept through the failed write is added once: 505 + 1 = 506.
  EXPECT_EQ(keychain->Get("Points"), "506");

  // Totals that are not numbers: finished still comes, nothing is overwritten.
  ASSERT_TRUE(keychain->Set("Coins", "lots"));
  ASSERT_TRUE(Sync());
  EXPECT_EQ(keychain->Get("Coins"), "lots");
}

TEST_F(CloudMergeTest, NegativeOutsideTotalsAreRefusedAndTheLocalValuesKept) {
  // Both totals negative, then only the points, then only the coins: a single negative total
  // refuses the whole merge, including the valid total beside it.
  for (const char* cloud : {"-5;-2147483648", "-20;-3", "-1;10", "10;-1;setA"}) {
    SCOPED_TRACE(cloud);
    bocce::ResetProcessState();
    UsePlatform(Platform::Android);
    WriteSavedGame(cloud);
    SetLocal({30, 3, 30, 3, {}});
    // A new capture for each case, so that the message of an earlier case cannot satisfy the
    // check.
    testing_support::LogCapture capture;
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(ReadSavedGame(), cloud);
    EXPECT_EQ(Settings::Data().GetPoints(), 30);
    EXPECT_EQ(Settings::Data().GetCoins(), 3);
    EXPECT_EQ(Settings::Data().GetPointsToSync(), 30);
    EXPECT_EQ(Settings::Data().GetCoinsToSync(), 3);
    EXPECT_TRUE(capture.Contains("The saved game's totals are negative; nothing is merged."));
  }
  // The same refusal for the keychain, where the two totals are separate keys and neither may be
  // rewritten.
  for (const auto& [points, coins] :
       {std::pair{"-5", "-2147483648"}, std::pair{"-1", "10"}, std::pair{"10", "-1"}}) {
    SCOPED_TRACE(std::string(points) + ";" + coins);
    bocce::ResetProcessState();
    UsePlatform(Platform::Ios);
    ASSERT_TRUE(keychain->Set("Points", points));
    ASSERT_TRUE(keychain->Set("Coins", coins));
    SetLocal({30, 3, 30, 3, {}});
    testing_support::LogCapture capture;
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(keychain->Get("Points"), points);
    EXPECT_EQ(keychain->Get("Coins"), coins);
    EXPECT_EQ(Settings::Data().GetPoints(), 30);
    EXPECT_EQ(Settings::Data().GetCoins(), 3);
    EXPECT_EQ(Settings::Data().GetCoinsToSync(), 3);
    EXPECT_TRUE(capture.Contains("The secure store's totals are negative; nothing is merged."));
  }
}

TEST_F(CloudMergeTest, SumsAtTheEndOfTheRangeStopThereOnBothSides) {
  UsePlatform(Platform::Android);
  WriteSavedGame("2147483000;2147483000");
  SetLocal({1000, 1000, 1000, 1000, {}});
  ASSERT_TRUE(SignIn());
  // 2147483000 + 1000 is 353 more than a signed 32-bit number holds; the sum stops at the largest
  // value instead of wrapping to a negative total.
  EXPECT_EQ(Settings::Data().GetPoints(), 2147483647);
  EXPECT_EQ(Settings::Data().GetCoins(), 2147483647);
  EXPECT_EQ(ReadSavedGame().substr(0, 21), "2147483647;2147483647");
}

TEST_F(CloudMergeTest, AJournalClaimingAmountsThisProfileCouldNotHaveMovedIsRefused) {
  // Each claim is out of reach for a profile with 0 points and 1000 coins. The last is the
  // closest: 1001 is one coin more than it holds. Believing it would add those coins to the
  // cloud's 1000.
  for (const auto& [pointsMoved, coinsMoved] :
       {std::pair{0, 2147483647}, std::pair{2147483647, 0}, std::pair{0, -2147483647}, std::pair{0, 1001}}) {
    SCOPED_TRACE(std::to_string(pointsMoved) + " points, " + std::to_string(coinsMoved) + " coins");
    bocce::ResetProcessState();
    UsePlatform(Platform::Android);
    WriteSavedGame("0;1000");
    SetLocal({0, 1000, 0, 0, {}});
    // A journal that names neither this profile file nor this copy: read as a merge that died
    // before writing the copy, whose amounts would go back to the amounts to sync.
    ASSERT_TRUE(CloudSyncJournal::Write({1, pointsMoved, coinsMoved, "", "another copy"}));
    testing_support::LogCapture capture;
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(Settings::Data().GetPoints(), 0);
    EXPECT_EQ(Settings::Data().GetCoins(), 1000);
    EXPECT_EQ(ReadSavedGame().substr(0, 6), "0;1000");
    EXPECT_TRUE(capture.Contains("they are refused and the local values kept"));
    EXPECT_FALSE(std::filesystem::exists(CloudSyncJournal::FilePath()));
  }
}

TEST_F(CloudMergeTest, AJournalOfAMergeThatDiedBeforeWritingTheCopyStillGivesItsAmountsBack) {
  UsePlatform(Platform::Android);
  WriteSavedGame("0;1000");
  // The dead merge moved 40 coins out of the amounts to sync into totals of 1000 + 40.
  SetLocal({0, 1040, 0, 0, {}});
  // The text the dead merge meant to write, 0;1040, differs from the saved game's 0;1000, so the
  // 40 coins never arrived. Given back, they make 1000 + 40 = 1040; without that, the merge would
  // take over 1000 and lose them.
  ASSERT_TRUE(CloudSyncJournal::Write({1, 0, 40, "", "0;1040"}));
  ASSERT_TRUE(SignIn());
  EXPECT_EQ(Settings::Data().GetCoins(), 1040);
  EXPECT_EQ(Settings::Data().GetCoinsToSync(), 0);
  EXPECT_EQ(ReadSavedGame().substr(0, 6), "0;1040");
}

TEST_F(CloudMergeTest, AnythingButAFileAtTheMergeMarksLeavesTheMergeWorking) {
  // Looked up on each call rather than stored, because the platform is set up anew for every case.
  const auto marksFile = [&] { return games->SavedGameFile(GPGManager::kMarksSavedGameName); };
  std::vector<std::pair<std::string, std::function<std::unique_ptr<testing_support::NotAFile>()>>> things;
  // The kind is captured by value, since these functions run after this loop has ended.
  for (const testing_support::NotAFile::Kind kind : testing_support::NotAFile::All())
    things.emplace_back(testing_support::NotAFile::Name(kind),
                        [&, kind] { return std::make_unique<testing_support::NotAFile>(kind, marksFile()); });
  things.emplace_back("a link loop", [&] {
    // The link's target is its own name, so following it never reaches a file.
    std::filesystem::create_symlink(marksFile().filename(), marksFile());
    return nullptr;
  });
  for (const auto& [name, make] : things) {
    SCOPED_TRACE(name);
    bocce::ResetProcessState();
    std::filesystem::remove_all(dir / "cloud");
    UsePlatform(Platform::Android);
    WriteSavedGame("100;10");
    // Made after WriteSavedGame has created the folder and before sign-in, and held until the end
    // of the case so that it is in the way during the whole merge.
    const std::unique_ptr<testing_support::NotAFile> thing = make();
    SetLocal({50, 5, 50, 5, {}});
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(Settings::Data().GetPoints(), 150);
    EXPECT_EQ(Settings::Data().GetCoins(), 15);
    EXPECT_EQ(Settings::Data().GetCoinsToSync(), 0);
    EXPECT_EQ(ReadSavedGame(), "150;15");
    EXPECT_FALSE(std::filesystem::exists(CloudSyncJournal::FilePath()));
  }
}

}  // namespace
}  // namespace bocce
