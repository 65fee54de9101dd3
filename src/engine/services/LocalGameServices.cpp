/*
 * Implements sign-in, saved games and a leaderboard with files in one cloud folder. Calls that
 * take a callback are queued through Deliver and do their file work when the queued answer runs,
 * while the score methods work at once inside the call. Signing in comes first: until that answer
 * has run, opening a saved game fails and reported scores are ignored. Opening also creates the
 * folder that saved games live in.
 */
#include "engine/services/LocalGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {
namespace {

constexpr const char* kLeaderboardFile = "leaderboard.txt";

// One bit per operation in `failing_`: Authenticate is 1, Open 2, Read 4 and Commit 8, so each can
// be switched on its own.
unsigned Bit(LocalGameServices::Operation operation) {
  return 1u << static_cast<unsigned>(operation);
}

// The name becomes part of a file name, so without '/' and '.' it cannot lead out of the cloud
// folder. 64 characters pass, 65 do not.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 64)
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Tabs and line breaks would break the leaderboard file's lines.
std::string OneField(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  }
  return text;
}

// Tries the account's full name, then its login name, then USER, and ends with an empty string. A
// comment field of "Player One,Room 4" gives "Player One"; without a comma the whole field is
// used.
std::string SystemUserName() {
  if (const passwd* pw = getpwuid(getuid())) {
    // The full name, when the account has one, is the first field of the comment.
    if (pw->pw_gecos) {
      std::string full(pw->pw_gecos);
      full = full.substr(0, full.find(','));
      if (!full.empty())
        return full;
    }
    if (pw->pw_name && *pw->pw_name)
      return pw->pw_name;
  }
  if (const char* user = std::getenv("USER"); user && *user)
    return user;
  return "";
}

struct BoardLine {
  std::string board;
  std::string user;
  std::int64_t best;
};

// Splits each line at its first two tabs. For "main\tyou\t120" they are at 4 and 8, giving board
// "main", user "you" and best 120. std::stoll throws when there is no number or it does not fit,
// which drops that line alone.
std::vector<BoardLine> ReadBoard(const std::filesystem::path& file) {
  std::vector<BoardLine> lines;
  // Read whole without blocking: a FIFO or a folder under the name is an empty board.
  const auto bytes = FileStore::ReadAll(file);
  std::istringstream in(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
  std::string line;
  while (std::getline(in, line)) {
    const auto a = line.find('\t');
    // When the first tab is missing, npos is passed on, so the single test below covers both tabs.
    const auto b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos)
      continue;
    try {
      lines.push_back(
          BoardLine{line.substr(0, a), line.substr(a + 1, b - a - 1), std::stoll(line.substr(b + 1))});
    } catch (const std::exception&) {
      // A damaged line is dropped; the rest of the board stays.
    }
  }
  return lines;
}

}  // namespace

LocalGameServices::LocalGameServices() : LocalGameServices(Options{}) {}

LocalGameServices::LocalGameServices(Options options) : options_(std::move(options)) {}

void LocalGameServices::Activate() {
  if (!activated_)
    Log::Debug("Local game services active, cloud folder " + CloudDir().string());
  activated_ = true;
}

void LocalGameServices::SetFailing(Operation operation, bool failing) {
  if (failing)
    failing_ |= Bit(operation);
  else
    failing_ &= ~Bit(operation);
}

// Answers capture a raw `this`, and the check on `alive_` is what permits it: the service holds
// the only lasting owner, so the weak pointer expires with it. Any new answer that touches members
// must go through here.
void LocalGameServices::Deliver(std::function<void()> answer) {
  // An answer still queued when the service is replaced is dropped with it.
  MainThread::Post(
      [alive = std::weak_ptr<bool>(alive_), answer = std::move(answer)] {
        if (!alive.expired())
          answer();
      },
      options_.latencyFrames);
}

bool LocalGameServices::Failing(Operation operation) const {
  return (failing_ & Bit(operation)) != 0;
}

std::filesystem::path LocalGameServices::CloudDir() const {
  return options_.cloudDir.empty() ? DataDirectory::Path() / "cloud" : options_.cloudDir;
}

// An empty path is the sign of a refused name; open, read and commit each turn it into a Failure.
std::filesystem::path LocalGameServices::SavedGameFile(const std::string& name) const {
  if (!ValidName(name))
    return {};
  return CloudDir() / (name + ".savedgame");
}

std::string LocalGameServices::LocalUserId() const {
  return authenticated_ ? "local-" + std::to_string(getuid()) : std::string();
}

std::string LocalGameServices::LocalUserName() const {
  if (!authenticated_)
    return "";
  return options_.userName.empty() ? SystemUserName() : options_.userName;
}

void LocalGameServices::Authenticate(std::function<void(bool success)> done) {
  // The failure switch is read at the call, unlike the other operations, which read it when their
  // answer runs.
  const bool ok = !Failing(Operation::Authenticate);
  Deliver([this, ok, done = std::move(done)] {
    // Once signed in, the user stays so: a later failed attempt reports false but does not sign
    // out.
    authenticated_ = authenticated_ || ok;
    if (done)
      done(ok);
  });
}

void LocalGameServices::OpenSavedGame(const std::string& name,
                                      std::function<void(Status, std::optional<SavedGame>)> done) {
  Deliver([this, name, done = std::move(done)] {
    const std::filesystem::path file = SavedGameFile(name);
    std::error_code ec;
    // The tests run left to right, so no folder is made for a refused request. The result of
    // create_directories is ignored because it is false for a folder that already exists;
    // is_directory decides.
    if (!authenticated_ || Failing(Operation::Open) || file.empty() ||
        !(std::filesystem::create_directories(CloudDir(), ec),
          std::filesystem::is_directory(CloudDir(), ec))) {
      if (done)
        done(Status::Failure, std::nullopt);
      return;
    }
    if (done)
      done(Status::Success, SavedGame{name});
  });
}

void LocalGameServices::ReadSavedGame(const SavedGame& game,
                                      std::function<void(Status, std::vector<std::uint8_t>)> done) {
  Deliver([this, file = SavedGameFile(game.name), done = std::move(done)] {
    std::error_code ec;
    if (Failing(Operation::Read) || file.empty()) {
      if (done)
        done(Status::Failure, {});
      return;
    }
    // A file that does not exist yet is a new game, hence Success with no bytes. One that exists
    // but cannot be read is a Failure below, so the caller can tell the two apart.
    if (!std::filesystem::exists(file, ec)) {
      if (done)
        done(Status::Success, {});
      return;
    }
    auto bytes = FileStore::ReadAll(file);
    if (done)
      done(bytes ? Status::Success : Status::Failure,
           bytes ? std::move(*bytes) : std::vector<std::uint8_t>{});
  });
}

void LocalGameServices::CommitSavedGame(const SavedGame& game, std::vector<std::uint8_t> bytes,
                                        std::function<void(Status)> done) {
  Deliver([this, file = SavedGameFile(game.name), bytes = std::move(bytes), done = std::move(done)] {
    std::string error;
    // The switch and the name are checked before writing, so a forced failure leaves the old file
    // as it was. In those cases `error` stays empty and nothing is logged.
    const bool ok =
        !Failing(Operation::Commit) && !file.empty() && FileStore::WriteAtomic(file, bytes, &error);
    if (!ok && !error.empty())
      Log::Warning("Saved game not committed: " + error);
    if (done)
      done(ok ? Status::Success : Status::Failure);
  });
}

void LocalGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId) {
  if (!authenticated_)
    return;
  const std::filesystem::path file = CloudDir() / kLeaderboardFile;
  std::vector<BoardLine> lines = ReadBoard(file);
  // The file holds cleaned fields, so both are cleaned before comparing; otherwise a name with a
  // tab would never match its own line and would gain a new one at each report.
  const std::string board = OneField(leaderboardId);
  const std::string user = OneField(LocalUserName());
  auto it = std::find_if(lines.begin(), lines.end(),
                         [&](const BoardLine& l) { return l.board == board && l.user == user; });
  // Keeps one line per board and user with the highest score. With 120 stored, 150 replaces it,
  // while 90 or 120 returns without touching the file.
  if (it == lines.end())
    lines.push_back(BoardLine{board, user, score});
  else if (score > it->best)
    it->best = score;
  else
    return;
  // The whole board is rewritten from the parsed lines, so other users and boards are carried
  // over.
  std::ostringstream out;
  for (const BoardLine& l : lines)
    out << l.board << '\t' << l.user << '\t' << l.best << '\n';
  std::error_code ec;
  // Scores may be reported before any saved game was opened, so the folder may not exist yet.
  std::filesystem::create_directories(CloudDir(), ec);
  std::string error;
  if (!FileStore::WriteAtomic(file, out.str(), &error))
    Log::Warning("Leaderboard not written: " + error);
}

std::optional<std::int64_t> LocalGameServices::BestScore(const std::string& leaderboardId) const {
  const std::string user = OneField(LocalUserName());
  for (const BoardLine& l : ReadBoard(CloudDir() / kLeaderboardFile)) {
    if (l.board == OneField(leaderboardId) && l.user == user)
      return l.best;
  }
  return std::nullopt;
}

// Writes the board to the log, highest score first. Equal scores still get separate ranks, in no
// fixed order between them.
void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId) {
  std::vector<BoardLine> lines = ReadBoard(CloudDir() / kLeaderboardFile);
  std::erase_if(lines, [&](const BoardLine& l) { return l.board != OneField(leaderboardId); });
  std::sort(lines.begin(), lines.end(),
            [](const BoardLine& a, const BoardLine& b) { return a.best > b.best; });
  std::string text = "Leaderboard " + leaderboardId + ":";
  int rank = 0;
  for (const BoardLine& l : lines)
    text += "\n  " + std::to_string(++rank) + ". " + l.user + " " + std::to_string(l.best);
  if (lines.empty())
    text += " no scores yet";
  Log::Info(text);
}

}  // namespace engine
