/*
 * Turns the turn flow's calls into a ReplayRecord, or checks them against a record being played
 * back. The methods share one process-wide RecorderState: while a playback is set, throws and
 * rests only advance counters and are compared; otherwise they fill `current`, which lives from
 * BeginMatch until a round report names a winner. The order of calls matters, because NoteThrow
 * uses the time and perks noted before it, and NoteSettled adds its hash to the throw noted last.
 * A decided match goes through Save, which also thins out the folder.
 */
#include "match/MatchRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "match/Ball.h"
#include "services/GameManager.h"
#include "services/MapList.h"

#ifndef BOCCE_VERSION
#define BOCCE_VERSION "dev"
#endif

namespace bocce {
namespace {

// `current` and `playback` are never both set: StartPlayback drops `current`, and BeginMatch
// creates none while a playback exists.
struct RecorderState {
  bool recording = false;
  // The match being recorded: set by BeginMatch, dropped once saved.
  std::optional<ReplayRecord> current;
  std::optional<std::filesystem::path> lastSaved;
  double preparedAt = 0.0;
  // A throw was recorded and its balls have not all come to rest yet.
  bool awaitingRest = false;
  bool focusAim = false;
  bool steadyAim = false;
  // Playback.
  std::optional<ReplayRecord> playback;
  // Throws made since the match began, and how many of them NoteSettled has dealt with. `checked`
  // trails `played` while the latest throw is still under way.
  std::size_t played = 0;
  std::size_t checked = 0;
  std::optional<MatchRecorder::Divergence> divergence;
};

RecorderState& State() {
  static RecorderState state;
  return state;
}

// Whether the match under way is one that is recorded: against the computer, not the tutorial.
bool RecordableMatch() {
  const GameManager* gm = GameManager::Instance();
  return gm && (gm->Mode() == GameMode::SinglePlayer || gm->Mode() == GameMode::FakeOnline);
}

// Counts fixed steps of 0.02 s. Rounding instead of truncating absorbs floating-point error: from
// 1.00 to 1.50 the quotient may land just under 25 and still gives 25.
std::int64_t StepsBetween(double from, double to) {
  return std::llround((to - from) / 0.02);
}

void Mix(std::uint64_t& hash, std::uint64_t value) {
  // FNV-1a over the value's eight bytes, low byte first.
  for (int i = 0; i < 8; ++i) {
    hash ^= (value >> (8 * i)) & 0xffu;
    hash *= 0x100000001b3ull;
  }
}

// Owner and kind go in first, so two balls that swap places change the hash. Each coordinate
// becomes a whole number of hash cells: -1.23456 m gives -12345.6, rounded to -12346. The cast of
// a negative count wraps modulo 2^64, which is well defined and the same on every run.
void MixBall(std::uint64_t& hash, const Ball& ball) {
  Mix(hash, static_cast<std::uint64_t>(ball.Owner()) | (ball.IsLittleBall() ? 0x100u : 0u));
  const glm::vec3 p = ball.Position();
  for (int i = 0; i < 3; ++i)
    Mix(hash,
        static_cast<std::uint64_t>(std::llround(static_cast<double>(p[i]) / MatchRecorder::kHashResolution)));
}

// The stamp is in UTC, so a summer-time change of the local clock cannot sort a newer replay
// before an older one when Save picks the files to remove.
std::string FileStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

}  // namespace

void MatchRecorder::SetRecording(bool on) {
  State().recording = on;
}
bool MatchRecorder::Recording() {
  return State().recording;
}

std::filesystem::path MatchRecorder::Folder() {
  return engine::DataDirectory::Path() / "replays";
}

std::optional<std::filesystem::path> MatchRecorder::Save(const ReplayRecord& record,
                                                         const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    engine::Log::Warning("Replay: cannot make the folder " + folder.string() + ": " + ec.message());
    return std::nullopt;
  }
  // Names sort by time: the stamp, then a counter for matches that end in the same second.
  const std::string stamp = FileStamp();
  std::filesystem::path path;
  // The first free counter wins: with -00 and -01 already there for this second, the new file is
  // -02.
  for (int n = 0; n < 100; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "replay-%s-%02d.json", stamp.c_str(), n);
    path = folder / name;
    if (!std::filesystem::exists(path, ec))
      break;
  }
  std::string error;
  if (!engine::FileStore::WriteAtomic(path, record.ToJson(), &error)) {
    engine::Log::Warning("Replay: cannot write " + path.string() + ": " + error);
    return std::nullopt;
  }
  std::vector<std::filesystem::path> replays;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.starts_with("replay-") && name.ends_with(".json"))
      replays.push_back(entry.path());
  }
  std::sort(replays.begin(), replays.end());
  // Sorted by name, the oldest come first. With 23 replays and 20 kept, indices 0, 1 and 2 go. The
  // sum on the left avoids the unsigned wrap that size() - kKeptReplays would give in a folder
  // with fewer files.
  for (std::size_t i = 0; i + kKeptReplays < replays.size(); ++i)
    std::filesystem::remove(replays[i], ec);
  engine::Log::Info("Replay saved to " + path.string());
  return path;
}

std::optional<std::filesystem::path> MatchRecorder::LastSaved() {
  return State().lastSaved;
}

void MatchRecorder::BeginMatch(const std::string& mapTemplate, const std::string& difficulty) {
  RecorderState& s = State();
  s.current.reset();
  s.awaitingRest = false;
  if (s.playback) {
    // A restart during playback plays the replay from its first throw again.
    s.played = 0;
    s.checked = 0;
    s.divergence.reset();
    return;
  }
  if (!s.recording || !RecordableMatch())
    return;
  ReplayRecord r;
  r.build = BOCCE_VERSION;
  r.seed = engine::Random::CurrentSeed();
  r.difficulty = difficulty;
  r.mapTemplate = mapTemplate;
  // A template that is not in the list leaves mapIndex at its default; mapTemplate still names the
  // map.
  for (std::size_t i = 0; i < MapList::kMaps.size(); ++i) {
    if (mapTemplate == MapList::kMaps[i].templateName)
      r.mapIndex = static_cast<int>(i);
  }
  s.current = std::move(r);
}

void MatchRecorder::NoteSets(const std::string& server, const std::string& client) {
  if (!State().current)
    return;
  State().current->setServer = server;
  State().current->setClient = client;
}

// Clearing the perks here gives each ball a fresh start: the computer's throw never calls
// NotePerks, so it would otherwise inherit the perks of the throw before it.
void MatchRecorder::NotePrepared(double fixedTime) {
  State().preparedAt = fixedTime;
  State().focusAim = false;
  State().steadyAim = false;
}

void MatchRecorder::NotePerks(bool focusAim, bool steadyAim) {
  State().focusAim = focusAim;
  State().steadyAim = steadyAim;
}

void MatchRecorder::NoteThrow(const Ball& ball, const glm::vec3& aim, bool lob, bool backSpin,
                              double fixedTime) {
  RecorderState& s = State();
  if (s.playback) {
    ++s.played;
    return;
  }
  if (!s.current)
    return;
  ReplayRecord::Throw t;
  // RoundsPlayed counts finished rounds, so the throws of the first round get 0 + 1 = 1, the
  // number its round report will carry.
  t.round = Player::RoundsPlayed() + 1;
  t.side = ball.Owner();
  t.littleBall = ball.IsLittleBall();
  t.from = ball.Position();
  t.aim = aim;
  t.lob = lob;
  t.backSpin = backSpin;
  t.focusAim = s.focusAim;
  t.steadyAim = s.steadyAim;
  t.steps = StepsBetween(s.preparedAt, fixedTime);
  s.current->throws.push_back(t);
  s.awaitingRest = true;
}

// The mix depends on order: the little ball comes first, then the round's balls as PlayBalls lists
// them. Recording and playback must therefore list the balls in the same order to agree.
std::uint64_t MatchRecorder::RestHash() {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  if (const Ball* little = Ball::LittleBall())
    MixBall(hash, *little);
  for (const Ball* ball : Ball::PlayBalls())
    MixBall(hash, *ball);
  return hash;
}

void MatchRecorder::NoteSettled() {
  RecorderState& s = State();
  if (s.playback) {
    // Nothing to compare before the first throw, after a throw already checked, or beyond the
    // recorded throws. After the third throw `played` is 3, so index 2 is compared.
    if (s.played == 0 || s.checked >= s.played || s.played > s.playback->throws.size())
      return;
    const std::size_t index = s.played - 1;
    s.checked = s.played;
    const ReplayRecord::Throw& t = s.playback->throws[index];
    const std::uint64_t now = RestHash();
    // Only the first difference is kept, since one ball resting elsewhere disturbs the throws that
    // follow.
    if (now != t.restHash && !s.divergence) {
      s.divergence = Divergence{index, t.round, t.restHash, now, "the balls came to rest elsewhere", false};
      engine::Log::Warning("Replay: throw " + std::to_string(index + 1) + " no longer reproduces.");
    }
    return;
  }
  if (!s.current || !s.awaitingRest)
    return;
  s.awaitingRest = false;
  s.current->throws.back().restHash = RestHash();
}

void MatchRecorder::NoteWrongBall(const Ball& ball) {
  RecorderState& s = State();
  if (!s.playback)
    return;
  // An earlier divergence keeps its details and is only marked as stuck, so the report still
  // points at where the playback first went wrong.
  if (s.divergence) {
    s.divergence->stuck = true;
    return;
  }
  // The throw in question has not been made yet, so its index is `played` itself, not `played` - 1
  // as in NoteSettled.
  const std::size_t index = s.played;
  const ReplayRecord::Throw* t = NextThrow();
  std::string what = std::string("the turn went to the ") +
                     (ball.Owner() == BallOwner::Server ? "server" : "client") +
                     (ball.IsLittleBall() ? "'s little ball" : "'s ball");
  if (!t)
    what = "the recording has no throw left, but the match goes on";
  s.divergence = Divergence{index, t ? t->round : 0, t ? t->restHash : 0, 0, what, true};
}

void MatchRecorder::NoteRound(const Player::RoundReport& report) {
  RecorderState& s = State();
  if (!s.current)
    return;
  s.current->rounds.push_back(
      {report.round, report.pointsServer, report.pointsClient, report.totalServer, report.totalClient});
  if (report.winner == BallOwner::None)
    return;
  s.current->winner = report.winner;
  // The record is dropped whether or not the file could be written; after a failed save LastSaved
  // is empty rather than naming an earlier match's file.
  s.lastSaved = Save(*s.current, Folder());
  s.current.reset();
}

void MatchRecorder::StartPlayback(ReplayRecord record) {
  RecorderState& s = State();
  s.current.reset();
  s.playback = std::move(record);
  s.played = 0;
  s.checked = 0;
  s.divergence.reset();
}

bool MatchRecorder::Playing() {
  return State().playback.has_value();
}

const ReplayRecord& MatchRecorder::PlaybackRecord() {
  static const ReplayRecord none;
  return State().playback ? *State().playback : none;
}

// The pointer goes into the playback record itself and is valid only until StartPlayback or
// ResetForTesting replaces that record.
const ReplayRecord::Throw* MatchRecorder::NextThrow() {
  const RecorderState& s = State();
  if (!s.playback || s.played >= s.playback->throws.size())
    return nullptr;
  return &s.playback->throws[s.played];
}

std::size_t MatchRecorder::ThrowsPlayed() {
  return State().played;
}
std::size_t MatchRecorder::ThrowsChecked() {
  return State().checked;
}
const std::optional<MatchRecorder::Divergence>& MatchRecorder::FirstDivergence() {
  return State().divergence;
}

void MatchRecorder::ResetForTesting() {
  State() = RecorderState{};
}

}  // namespace bocce
