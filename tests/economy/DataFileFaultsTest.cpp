// What a hostile or careless hand may leave in the data and cloud folders under the name of a
// file the game appends to, reads or replaces: a FIFO that nobody writes or reads, a folder,
// and a symbolic-link loop. For each file and each of these, the game's own code for that file
// runs in a child process that is given a few seconds: it must come back (never wait on the
// FIFO), refuse or step around the thing as each file's comment says, and leave it as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/WindowMemory.h"
#include "economy/CloudSyncJournal.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/LocalSecureStore.h"
#include "engine/services/PurchaseLedger.h"
#include "services/UiScaleSetting.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, Folder, LinkLoop };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      return "a FIFO";
    case Kind::Folder:
      return "a folder";
    case Kind::LinkLoop:
      return "a link loop";
  }
  return "?";
}

void Plant(Kind kind, const fs::path& path) {
  fs::create_directories(path.parent_path());
  switch (kind) {
    case Kind::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
      break;
    case Kind::Folder:
      fs::create_directories(path / "inside");
      break;
    case Kind::LinkLoop: {
      fs::path other = path;
      other += ".other";
      fs::create_symlink(other, path);
      fs::create_symlink(path, other);
      break;
    }
  }
}

bool StillThere(Kind kind, const fs::path& path) {
  std::error_code ec;
  switch (kind) {
    case Kind::Fifo:
      return fs::is_fifo(fs::symlink_status(path, ec));
    case Kind::Folder:
      return fs::is_directory(path / "inside", ec);
    case Kind::LinkLoop: {
      fs::path other = path;
      other += ".other";
      return fs::is_symlink(fs::symlink_status(path, ec)) && fs::read_symlink(path, ec) == other;
    }
  }
  return false;
}

enum class Outcome { AsExpected, Wrong, Blocked };

// Runs `check` in a child process; Blocked when it has not returned after `seconds`.
Outcome InChild(const std::function<bool()>& check, double seconds) {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(check() ? 0 : 1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::AsExpected : Outcome::Wrong;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return Outcome::Blocked;
}

struct Place {
  const char* file;  // below the data folder
  // The game's code for the file, run with the thing in place; true when it did what it must.
  std::function<bool(const fs::path& dataDir)> check;
};

const std::vector<Place>& Places() {
  static const std::vector<Place> places = {
      {"bocce.log",
       [](const fs::path& dir) {
         const bool opened = engine::Log::OpenFile(dir / "bocce.log");
         engine::Log::Info("a line with nowhere to go");
         engine::Log::CloseFile();
         return !opened;
       }},
      {"analytics.jsonl",
       [](const fs::path& dir) {
         engine::LocalAnalytics analytics(dir / "analytics.jsonl");
         analytics.Send(engine::Analytics::Event{"game_start", {{"Language", "English"}}});
         return !engine::LocalAnalytics::ReadEvents(dir / "analytics.jsonl");
       }},
      // The temporary file of the iOS keychain's old fixed name is not the store's business:
      // the store writes under names of its own and the value is kept.
      {"keychain.json.tmp",
       [](const fs::path& dir) {
         engine::LocalSecureStore store(dir / "keychain.json");
         return store.Set("Coins", "5") && store.Get("Coins") == std::optional<std::string>("5");
       }},
      {"keychain.json",
       [](const fs::path& dir) {
         engine::LocalSecureStore store(dir / "keychain.json");
         return !store.Set("Coins", "5") && !store.Get("Coins");
       }},
      {"cloud/leaderboard.txt",
       [](const fs::path& dir) {
         engine::LocalGameServices::Options options;
         options.cloudDir = dir / "cloud";
         engine::LocalGameServices services(options);
         return !services.BestScore("board");
       }},
      {"purchases.ledger",
       [](const fs::path& dir) {
         engine::PurchaseLedger ledger(dir / "purchases.ledger");
         ledger.Load();
         return ledger.Entries().empty();
       }},
      {"window.json",
       [](const fs::path& dir) {
         engine::DataDirectory::Set(dir);
         engine::Window::Options options;
         options.width = 1000;
         options.height = 700;
         const engine::Window::Options recalled = WindowMemory::Recall(options);
         return recalled.width == 1000 && recalled.height == 700;
       }},
      {"ui.json",
       [](const fs::path& dir) {
         engine::DataDirectory::Set(dir);
         engine::Runtime runtime;
         UiScaleSetting::Load(runtime);
         return UiScaleSetting::Percent() == UiScaleSetting::kDefault;
       }},
      // A journal that cannot be read is a damaged one, and is said to be.
      {"settings.sync",
       [](const fs::path& dir) {
         engine::DataDirectory::Set(dir);
         testing_support::LogCapture log;
         return !CloudSyncJournal::Read() && log.Contains("is damaged");
       }},
  };
  return places;
}

TEST(DataFileFaults, NoFileOfTheGameWaitsOnOrTakesAFifoAFolderOrALinkLoop) {
  const fs::path root = fs::temp_directory_path() / ("bocce-data-faults-" + std::to_string(::getpid()));
  fs::remove_all(root);
  int n = 0;
  for (const Place& place : Places()) {
    for (Kind kind : {Kind::Fifo, Kind::Folder, Kind::LinkLoop}) {
      const fs::path dir = root / std::to_string(++n);
      const fs::path path = dir / place.file;
      Plant(kind, path);
      const Outcome outcome = InChild([&] { return place.check(dir); }, 5.0);
      EXPECT_NE(outcome, Outcome::Blocked)
          << place.file << " as " << KindName(kind) << ": still waiting after 5 s";
      EXPECT_NE(outcome, Outcome::Wrong)
          << place.file << " as " << KindName(kind) << ": not refused as it must be";
      EXPECT_TRUE(StillThere(kind, path)) << place.file << " as " << KindName(kind) << ": it was changed";
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace bocce
