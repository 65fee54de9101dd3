// The credit journal and its mirror with something other than a regular file in either's place:
// a folder, a FIFO, a socket, a link to a device or a link that loops. The game never waits on
// such a name, and a credit recorded in the other file is still known after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "economy/PurchaseCreditJournal.h"
#include "economy/Settings.h"
#include "support/NotAFile.h"
#include "support/PlatformFixture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;
using testing_support::NotAFile;

// A credit is recorded in both files, one or both are then spoilt on disk, and the journal is made
// to read them again. What IsCredited says afterwards can come only from the disk.
class PurchaseCreditJournalTest : public testing_support::PlatformFixture {
 protected:
  // The mirror lies in the journal's own folder. replace_filename changes the path it is called
  // on, hence the copy.
  static fs::path Mirror() {
    return fs::path(PurchaseCreditJournal::FilePath())
        .replace_filename(PurchaseCreditJournal::kMirrorFileName);
  }
  // Keeps the order of a real credit: begun in the journal, coins saved in the profile, then
  // finished.
  static void Credit(const std::string& transactionId) {
    ASSERT_TRUE(PurchaseCreditJournal::BeginCredit(transactionId));
    Settings::Data().AddPointsCoins(0, 1000);
    ASSERT_TRUE(Settings::Save(false));
    ASSERT_TRUE(PurchaseCreditJournal::FinishCredit(transactionId));
  }
  // The reset drops what the journal holds in memory; without it, Recover would not have to rely
  // on the files.
  static void Restart() {
    PurchaseCreditJournal::ResetForTesting();
    PurchaseCreditJournal::Recover();
  }
  // The link's target is its own bare name, which resolves in the same folder to the link itself.
  // Whatever held the name must go first, since create_symlink fails on a name in use.
  static void LinkLoop(const fs::path& path) {
    fs::remove_all(path);
    fs::create_symlink(path.filename(), path);
  }
};

TEST_F(PurchaseCreditJournalTest, ACutJournalIsReadFromItsMirror) {
  Credit("t-1");
  fs::resize_file(PurchaseCreditJournal::FilePath(), 20);
  Restart();
  EXPECT_TRUE(PurchaseCreditJournal::IsCredited("t-1"));
  // += adds to the whole file name, so the suffix follows the old extension instead of replacing
  // it.
  EXPECT_TRUE(fs::exists(fs::path(PurchaseCreditJournal::FilePath()) += ".damaged"));
}

TEST_F(PurchaseCreditJournalTest, AJournalMissingIsReadFromItsMirror) {
  Credit("t-1");
  fs::remove(PurchaseCreditJournal::FilePath());
  Restart();
  EXPECT_TRUE(PurchaseCreditJournal::IsCredited("t-1"));
}

TEST_F(PurchaseCreditJournalTest, BothDamagedCountNothingAsCreditedAndKeepBothAside) {
  Credit("t-1");
  fs::resize_file(PurchaseCreditJournal::FilePath(), 20);
  fs::resize_file(Mirror(), 7);
  Restart();
  // With neither file readable, the credit is no longer known.
  EXPECT_FALSE(PurchaseCreditJournal::IsCredited("t-1"));
  EXPECT_TRUE(fs::exists(fs::path(PurchaseCreditJournal::FilePath()) += ".damaged"));
  EXPECT_TRUE(fs::exists(fs::path(Mirror()) += ".damaged"));
}

TEST_F(PurchaseCreditJournalTest, AnythingButAFileAtTheMirrorLeavesTheJournalWorking) {
  for (const NotAFile::Kind kind : NotAFile::All()) {
    SCOPED_TRACE(NotAFile::Name(kind));
    Restart();
    NotAFile thing(kind, Mirror());
    // Each kind gets a transaction of its own, so a credit from an earlier round cannot satisfy
    // the check.
    Credit(std::string("t-") + NotAFile::Name(kind));
    Restart();
    EXPECT_TRUE(PurchaseCreditJournal::IsCredited(std::string("t-") + NotAFile::Name(kind)));
  }
  SCOPED_TRACE("a link loop");
  LinkLoop(Mirror());
  Credit("t-loop");
  Restart();
  EXPECT_TRUE(PurchaseCreditJournal::IsCredited("t-loop"));
}

TEST_F(PurchaseCreditJournalTest, AnythingButAFileAtTheJournalIsReadFromTheMirror) {
  Credit("t-1");
  // The credit was made once, before the loop, so every round must find it through the mirror
  // again.
  for (const NotAFile::Kind kind : NotAFile::All()) {
    SCOPED_TRACE(NotAFile::Name(kind));
    NotAFile thing(kind, PurchaseCreditJournal::FilePath());
    Restart();
    EXPECT_TRUE(PurchaseCreditJournal::IsCredited("t-1"));
  }
  SCOPED_TRACE("a link loop");
  LinkLoop(PurchaseCreditJournal::FilePath());
  Restart();
  EXPECT_TRUE(PurchaseCreditJournal::IsCredited("t-1"));
}

}  // namespace
}  // namespace bocce
