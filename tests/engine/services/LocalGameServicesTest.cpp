#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/MainThread.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/LocalSecureStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Status = GameServices::Status;
using Operation = LocalGameServices::Operation;

class LocalGameServicesTest : public ::testing::Test {
 protected:
  LocalGameServicesTest() {
    // `dir` is initialised before this body runs, although it is declared at the end of the class.
    // Removing it first clears what an interrupted run with the same process id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~LocalGameServicesTest() override { fs::remove_all(dir); }
  LocalGameServices Make(int latency = 0) {
    LocalGameServices::Options o;
    o.cloudDir = dir / "cloud";
    o.userName = "Tester";
    o.latencyFrames = latency;
    return LocalGameServices(o);
  }
  // Runs main-thread passes until `done`, at most `limit`; the number of passes it took.
  template <class F>
  int Passes(F done, int limit = 20) {
    // Work that never finishes ends the loop at `limit`, so a missing answer fails a check instead
    // of hanging the test.
    int n = 0;
    while (!done() && n < limit) {
      MainThread::RunPending();
      ++n;
    }
    return n;
  }
  bool SignIn(LocalGameServices& s) {
    std::optional<bool> ok;
    s.Authenticate([&](bool r) { ok = r; });
    Passes([&] { return ok.has_value(); });
    // No answer within the limit counts as a failed sign-in.
    return ok.value_or(false);
  }

  fs::path dir = fs::temp_directory_path() / ("bocce-local-services-" + std::to_string(::getpid()));
};

TEST_F(LocalGameServicesTest, AnswersComeOnLaterPassesAfterTheLatency) {
  for (int latency : {0, 3}) {
    LocalGameServices s = Make(latency);
    std::optional<bool> ok;
    s.Authenticate([&](bool r) { ok = r; });
    EXPECT_FALSE(ok.has_value()) << "never inside the call";
    // Even without latency the answer needs one pass; a latency of 3 makes it arrive on the
    // fourth.
    EXPECT_EQ(Passes([&] { return ok.has_value(); }), latency + 1);
    EXPECT_EQ(ok, true);
    EXPECT_EQ(s.LocalUserName(), "Tester");
    EXPECT_FALSE(s.LocalUserId().empty());
  }
}

TEST_F(LocalGameServicesTest, SavedGamesAreFilesInTheCloudFolderReplacedWhole) {
  LocalGameServices s = Make();
  ASSERT_TRUE(SignIn(s));
  std::optional<GameServices::SavedGame> game;
  s.OpenSavedGame("Settings", [&](Status st, std::optional<GameServices::SavedGame> g) {
    EXPECT_EQ(st, Status::Success);
    game = g;
  });
  Passes([&] { return game.has_value(); });
  ASSERT_TRUE(game);
  std::optional<std::vector<std::uint8_t>> read;
  s.ReadSavedGame(*game, [&](Status st, std::vector<std::uint8_t> b) {
    EXPECT_EQ(st, Status::Success);
    read = b;
  });
  Passes([&] { return read.has_value(); });
  EXPECT_EQ(read, std::vector<std::uint8_t>{}) << "a new saved game is empty";
  std::optional<Status> committed;
  s.CommitSavedGame(*game, {'1', ';', '2'}, [&](Status st) { committed = st; });
  Passes([&] { return committed.has_value(); });
  EXPECT_EQ(committed, Status::Success);
  // Reads the file directly, to show that the committed bytes are stored as they are, under the
  // saved game's name.
  EXPECT_EQ(FileStore::ReadAll(dir / "cloud" / "Settings.savedgame"),
            (std::vector<std::uint8_t>{'1', ';', '2'}));
}

TEST_F(LocalGameServicesTest, EachOperationFailsWhenToldToAndNamesThatLeaveTheFolderAreRefused) {
  LocalGameServices s = Make();
  std::optional<Status> opened;
  // Asked before SignIn on purpose; the same name opens once a user is signed in.
  s.OpenSavedGame("Settings", [&](Status st, auto) { opened = st; });
  Passes([&] { return opened.has_value(); });
  EXPECT_EQ(opened, Status::Failure) << "not signed in";
  ASSERT_TRUE(SignIn(s));
  // A parent folder, a subfolder, an empty name and the folder itself.
  for (const char* name : {"../outside", "a/b", "", "."}) {
    // Without the reset, the previous answer would end the wait at once and be checked again.
    opened.reset();
    s.OpenSavedGame(name, [&](Status st, auto) { opened = st; });
    Passes([&] { return opened.has_value(); });
    EXPECT_EQ(opened, Status::Failure) << name;
  }
  // This is where "../outside" would land, one level above the cloud folder.
  EXPECT_FALSE(fs::exists(dir / "outside.savedgame"));
  s.SetFailing(Operation::Commit, true);
  std::optional<Status> committed;
  s.CommitSavedGame({"Settings"}, {'x'}, [&](Status st) { committed = st; });
  Passes([&] { return committed.has_value(); });
  EXPECT_EQ(committed, Status::Failure);
  // A commit told to fail leaves no file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(dir / "cloud" / "Settings.savedgame"));
  LocalGameServices other = Make();
  other.SetFailing(Operation::Authenticate, true);
  EXPECT_FALSE(SignIn(other));
  EXPECT_EQ(other.LocalUserName(), "");
}

TEST_F(LocalGameServicesTest, TheLeaderboardKeepsEachUsersBestScore) {
  LocalGameServices s = Make();
  ASSERT_TRUE(SignIn(s));
  s.ReportScore(120, "board");
  s.ReportScore(80, "board");
  s.ReportScore(5, "other");
  // The later 80 doesn't replace 120, and the 5 went to another board. Scores have no callback
  // here and are read back without running a pass.
  EXPECT_EQ(s.BestScore("board"), 120);
  s.ReportScore(300, "board");
  EXPECT_EQ(s.BestScore("board"), 300);
  EXPECT_EQ(s.BestScore("other"), 5);
  EXPECT_EQ(s.BestScore("none"), std::nullopt);
}

TEST_F(LocalGameServicesTest, TheSecureStoreIsOnlyForItsOwnerAndRefusesAFileOthersCanRead) {
  const fs::path file = dir / "keychain.json";
  LocalSecureStore store(file);
  EXPECT_EQ(store.Get("Points"), std::nullopt);
  ASSERT_TRUE(store.Set("Points", "12"));
  ASSERT_TRUE(store.Set("Coins", "3"));
  EXPECT_EQ(store.Get("Points"), "12");
  // A second store on the same path has only the file to read from.
  EXPECT_EQ(LocalSecureStore(file).Get("Coins"), "3") << "kept in the file";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps the permission bits alone: reading and writing for the owner, nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(store.Get("Points"), std::nullopt) << "readable by others: not used";
  EXPECT_FALSE(store.Set("Points", "13"));
  ::chmod(file.c_str(), 0600);
  // Still 12: the refused Set didn't change the file, and restoring the permissions makes it
  // usable again.
  EXPECT_EQ(store.Get("Points"), "12");
  // Truncating keeps the 0600 permissions, so it is the content that makes the next Get come back
  // empty.
  std::ofstream(file, std::ios::trunc) << "not json";
  EXPECT_EQ(store.Get("Points"), std::nullopt);
}

TEST(MainThreadTest, WorkRunsInPostedOrderAfterItsFramesAndWorkPostedMeanwhileWaits) {
  std::vector<int> ran;
  // Posted first but with a delay of one frame, so it sits out the first pass.
  MainThread::Post([&] { ran.push_back(2); }, 1);
  MainThread::Post([&] {
    ran.push_back(1);
    MainThread::Post([&] { ran.push_back(3); });
  });
  EXPECT_EQ(MainThread::RunPending(), 1u);
  EXPECT_EQ(ran, std::vector<int>{1});
  // The delayed work runs before the work posted during the first pass, because it was posted
  // earlier.
  EXPECT_EQ(MainThread::RunPending(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(MainThread::PendingCount(), 0u);
}

}  // namespace
}  // namespace engine
