/*
 * Exercises the file layer on a real file system: whole-file replacement, reads limited to regular
 * files, moving files aside, and lookups of resources and of the data directory. The FileStore
 * tests work in a scratch folder of their own and often count its entries, which exposes
 * temporaries left behind. The resource and data directory tests change process-wide settings
 * instead, and put them back at the end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "support/NotAFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("bocce-filestore-" + std::to_string(::getpid()));
    // A run that died before TearDown may have left a folder under a reused process id, and its
    // files would upset the entry counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(FileStoreTest, WritesReplaceTheFileWholeAndLeaveNoTemporaries) {
  const fs::path file = dir / "settings.xml";
  ASSERT_TRUE(FileStore::WriteAtomic(file, std::string("first version")));
  ASSERT_TRUE(FileStore::WriteAtomic(file, std::string("second")));
  auto bytes = FileStore::ReadAll(file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "second");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
    ++entries;
  // Two writes, one entry: a temporary that outlived its write would be counted here.
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(FileStore::ReadAll(dir / "missing"));
}

// Whatever sits under the name, Read returns at once: a FIFO without a writer is not waited on,
// and nothing under the name is changed.
TEST_F(FileStoreTest, OnlyRegularFilesAreReadAndNothingElseIsOpenedOrTouched) {
  using Status = FileStore::ReadResult::Status;
  const fs::path name = dir / "settings.xml";
  for (const auto kind : testing_support::NotAFile::All()) {
    SCOPED_TRACE(testing_support::NotAFile::Name(kind));
    const testing_support::NotAFile thing(kind, name);
    const FileStore::ReadResult r = FileStore::Read(name);
    EXPECT_EQ(r.status, Status::NotAFile);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(fs::status(name).type(), testing_support::NotAFile::Type(kind));
    EXPECT_FALSE(FileStore::ReadAll(name));
  }
  // Frees the name, so that the next read finds nothing there at all.
  fs::remove_all(name);
  EXPECT_EQ(FileStore::Read(name).status, Status::Missing);
  // A missing parent folder gives the same status as a missing file.
  EXPECT_EQ(FileStore::Read(dir / "plain-file-as-folder" / "x").status, Status::Missing);
  // A link to a regular file is read through.
  ASSERT_TRUE(FileStore::WriteAtomic(dir / "real", std::string("bytes")));
  fs::create_symlink(dir / "real", name);
  const FileStore::ReadResult linked = FileStore::Read(name);
  ASSERT_EQ(linked.status, Status::Ok) << linked.error;
  EXPECT_EQ(std::string(linked.bytes.begin(), linked.bytes.end()), "bytes");
}

// A copy kept aside never replaces another one, be it a file or a folder under the name.
TEST_F(FileStoreTest, MovingAsideTakesTheFirstFreeNameAndReplacesNothing) {
  const fs::path base = dir / "settings.xml.damaged";
  const fs::path from = dir / "settings.xml";
  // Occupies the second name in the sequence. The first copy gets the base name, the second has to
  // skip .2 and becomes .3, and the third becomes .4.
  fs::create_directories(dir / "settings.xml.damaged.2");
  std::vector<fs::path> kept;
  for (const char* content : {"first", "second", "third"}) {
    // The source is written anew each round because a successful move takes it away.
    ASSERT_TRUE(FileStore::WriteAtomic(from, std::string(content)));
    std::string error;
    const auto to = FileStore::MoveAside(from, base, &error);
    ASSERT_TRUE(to) << error;
    kept.push_back(*to);
    EXPECT_FALSE(fs::exists(from));
  }
  EXPECT_EQ(kept,
            (std::vector<fs::path>{base, dir / "settings.xml.damaged.3", dir / "settings.xml.damaged.4"}));
  const char* contents[] = {"first", "second", "third"};
  // Reading the copies only after the last move shows that no later one overwrote an earlier one.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto bytes = FileStore::ReadAll(kept[i]);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), contents[i]);
  }
  EXPECT_TRUE(fs::is_directory(dir / "settings.xml.damaged.2"));
  // Nothing to move: the reason is given and nothing is created.
  std::string error;
  EXPECT_FALSE(FileStore::MoveAside(dir / "absent", dir / "absent.kept", &error));
  // Matches the system's own text for ENOENT, so the message must carry the cause from the
  // operating system.
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "absent.kept"));
}

// Saving is not part of the game: a seeded match must draw the same numbers whether or not a
// file was written in between.
TEST_F(FileStoreTest, WritingAFileDrawsNothingFromTheGamesGenerator) {
  Random::Seed(2024);
  // The first draw after seeding is the reference. If a write took even one number, say for a
  // temporary name, the draw after reseeding would be the second of the sequence and differ.
  const std::uint64_t expected = Random::NextBits();
  Random::Seed(2024);
  ASSERT_TRUE(FileStore::WriteAtomic(dir / "settings.xml", std::string("profile")));
  // The second write covers the path where the file already exists.
  ASSERT_TRUE(FileStore::WriteAtomic(dir / "settings.xml", std::string("again")));
  EXPECT_EQ(Random::NextBits(), expected);
}

TEST_F(FileStoreTest, AFailedWriteReportsItAndLeavesWhatWasThere) {
  // A folder in the way of the file cannot be replaced, not even by root.
  const fs::path blocked = dir / "settings.xml";
  // The inner folder makes the obstacle non-empty and shows afterwards that its contents survived.
  fs::create_directories(blocked / "inside");
  std::string error;
  EXPECT_FALSE(FileStore::WriteAtomic(blocked, std::string("new"), &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  // A file where the folder should be: nothing can be created.
  ASSERT_TRUE(FileStore::WriteAtomic(dir / "plain", std::string("x")));
  EXPECT_FALSE(FileStore::WriteAtomic(dir / "plain" / "child", std::string("y"), &error));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
    ++entries;
  // The two are the blocking folder and the plain file; the iterator does not descend, so the
  // inner folder is not counted.
  EXPECT_EQ(entries, 2) << "no temporary file is left behind";
}

TEST_F(FileStoreTest, AWriterKilledMidWayLeavesTheOldOrTheNewFile) {
  // Children write big files in a loop and are killed at staggered moments; whatever is left
  // must be one whole version.
  const fs::path file = dir / "profile.bin";
  // The versions differ in both letter and length, so a cut-off or mixed file equals neither of
  // them.
  const std::string a(200000, 'a');
  const std::string b(300000, 'b');
  // Puts a whole version in place first, so the read succeeds even if the first child is killed
  // before it finishes a write.
  ASSERT_TRUE(FileStore::WriteAtomic(file, a));
  // The delay before the kill grows from 500 microseconds in round 0 to 500 + 11 * 700 = 8200 in
  // the last, to hit different stages of a write.
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this loop, so it cannot run on into the rest of the test; only the
    // kill ends it.
    if (child == 0) {
      for (int i = 0;; ++i)
        FileStore::WriteAtomic(file, (i % 2) ? a : b);
    }
    ::usleep(static_cast<useconds_t>(500 + round * 700));
    ::kill(child, SIGKILL);
    // Waiting for the child to end means nobody is writing any more when the file is read, and
    // leaves no zombie.
    int status = 0;
    ::waitpid(child, &status, 0);
    auto bytes = FileStore::ReadAll(file);
    ASSERT_TRUE(bytes);
    const std::string content(bytes->begin(), bytes->end());
    EXPECT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
  }
  // The next write clears what the killed writers left behind.
  ASSERT_TRUE(FileStore::WriteAtomic(file, a));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ResourcesTest, PathsMustStayInsideTheAssets) {
  // Refusal goes beyond paths that climb out: an empty path, doubled or trailing slashes,
  // backslashes and a leading dot are turned down too.
  for (const char* bad :
       {"", "/etc/passwd", "../secret", "Localization/../../x", "a//b", "a\\b", "./a", "a/"}) {
    EXPECT_FALSE(Resources::IsSafeResourcePath(bad)) << bad;
  }
  // Two dots inside a longer name are fine; only a component that is exactly two dots is refused.
  for (const char* good : {"Localization/English", "Textures/Balls/circle1", "a..b/c"}) {
    EXPECT_TRUE(Resources::IsSafeResourcePath(good)) << good;
  }
}

TEST(ResourcesTest, TextResourcesAreFoundByPathWithoutExtension) {
  const fs::path root = fs::temp_directory_path() / ("bocce-assets-" + std::to_string(::getpid()));
  fs::create_directories(root / "Localization");
  ASSERT_TRUE(FileStore::WriteAtomic(root / "Localization" / "English.txt", std::string("Key;Text\n")));
  // The root is shared by the whole process, so it is restored below for the tests that follow.
  const fs::path previous = Resources::Root();
  Resources::SetRoot(root);
  EXPECT_EQ(Resources::LoadText("Localization/English"), "Key;Text\n");
  EXPECT_FALSE(Resources::LoadText("Localization/Klingon"));
  // This path leaves the root and comes back to a file that exists, so the failure comes from the
  // path check and not from a missing file.
  EXPECT_FALSE(Resources::LoadText("../" + root.filename().string() + "/Localization/English"));
  Resources::SetRoot(previous);
  fs::remove_all(root);
}

TEST(DataDirectoryTest, FollowsTheFlagThenXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because the setenv calls below may invalidate the pointer getenv returned.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(DataDirectory::DefaultPath(), fs::path("/tmp/xdg-test/bocce"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/tmp/home-test", 1);
  // A relative XDG path is ignored, and the home folder with the standard .local/share takes over.
  EXPECT_EQ(DataDirectory::DefaultPath(), fs::path("/tmp/home-test/.local/share/bocce"));
  DataDirectory::Set("/tmp/flag-dir");
  // The flag's folder is used as given, with no game name appended.
  EXPECT_EQ(DataDirectory::Path(), fs::path("/tmp/flag-dir"));
  // Drops the override, which would otherwise outlast this test.
  DataDirectory::Clear();
  ::setenv("HOME", savedHome.c_str(), 1);
  // The old pointer is only compared with null here, to tell a variable that was unset from one
  // that was empty.
  if (oldXdg) {
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace engine
