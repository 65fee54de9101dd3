/*
 * Carries a recorded match from its file to a verdict. Load yields a record only if this build has
 * its map and difficulty, Apply copies it into the options a match starts from, and after the run
 * Report turns the outcome into text and an exit code. The class holds no state: Stuck and Report
 * read the playback record, throw counts and first divergence that MatchRecorder keeps.
 */
#include "app/ReplayPlayback.h"

#include <cinttypes>

#include "engine/core/FileStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/MatchRecorder.h"
#include "services/GameManager.h"
#include "services/MapList.h"

namespace bocce {

std::optional<ReplayRecord> ReplayPlayback::Load(const std::string& path, std::string& error) {
  using Status = engine::FileStore::ReadResult::Status;
  const engine::FileStore::ReadResult file = engine::FileStore::Read(path);
  if (file.status == Status::Missing) {
    error = "no such file";
    return std::nullopt;
  }
  if (file.status != Status::Ok) {
    error = file.error;
    return std::nullopt;
  }
  const std::string text(file.bytes.begin(), file.bytes.end());
  std::optional<ReplayRecord> record = ReplayRecord::FromJson(text, error);
  if (!record)
    return std::nullopt;
  // The range tests come first so that kMaps is indexed only with a valid position. The template
  // name must agree as well: an index alone would accept a record whose map sits elsewhere in this
  // build's list and replay its throws on the wrong ground.
  if (record->mapIndex < 0 || static_cast<std::size_t>(record->mapIndex) >= MapList::kMaps.size() ||
      record->mapTemplate != MapList::kMaps[static_cast<std::size_t>(record->mapIndex)].templateName) {
    error = "map " + std::to_string(record->mapIndex) + " ('" + record->mapTemplate +
            "') is not a map of this build";
    return std::nullopt;
  }
  if (!GameManager::ParseDifficulty(record->difficulty)) {
    error = "'" + record->difficulty + "' is not a difficulty of this build";
    return std::nullopt;
  }
  return record;
}

// Copies map and difficulty unchecked, so the record should have come through Load. Options not
// set here, such as the frame count and replay speed, stay as given.
void ReplayPlayback::Apply(const ReplayRecord& record, AppOptions& options) {
  options.match = MatchMode::SinglePlayer;
  options.difficulty = record.difficulty;
  options.map = record.mapIndex;
  options.seed = record.seed;
  options.autoplay = false;
}

engine::Text& ReplayPlayback::CreateLabel(engine::Runtime& runtime) {
  // Above the match's own canvases.
  engine::Canvas& canvas =
      engine::UiBuilder::CreateCanvas(runtime, "ReplayCanvas", {1280.0f, 720.0f}, 0.5f, 100);
  // RunLoop keeps a pointer to the returned text and sets it after each replay step, so the canvas
  // has to outlive the scene it was made in.
  canvas.Owner().KeepAcrossSceneLoads();
  engine::UiBuilder::CreatePanel(canvas.Owner(), "ReplayLabelBack",
                                 engine::UiBuilder::Box::At({0.0f, 0.0f}, {12.0f, 12.0f}, {270.0f, 40.0f}),
                                 engine::Color{0.0f, 0.0f, 0.0f, 0.55f});
  return engine::UiBuilder::CreateText(
      canvas.Owner(), "ReplayLabel",
      engine::UiBuilder::Box::At({0.0f, 0.0f}, {22.0f, 12.0f}, {250.0f, 40.0f}), "Replay", 22,
      engine::TextAnchor::MiddleLeft, engine::Color::White());
}

bool ReplayPlayback::Stuck() {
  // A divergence without the stuck flag gives false: the run plays on and Report names the
  // difference at the end.
  const auto& divergence = MatchRecorder::FirstDivergence();
  return divergence && divergence->stuck;
}

int ReplayPlayback::Report(std::FILE* out, bool matchDecided, bool cutShort) {
  const ReplayRecord& record = MatchRecorder::PlaybackRecord();
  const auto& divergence = MatchRecorder::FirstDivergence();
  const char* recordedWinner = record.winner == BallOwner::Server   ? "player"
                               : record.winner == BallOwner::Client ? "computer"
                                                                    : "nobody";
  // The last round carries the running totals, hence the final score; a record without rounds
  // shows 0:0.
  const int totalServer = record.rounds.empty() ? 0 : record.rounds.back().totalServer;
  const int totalClient = record.rounds.empty() ? 0 : record.rounds.back().totalClient;
  std::fprintf(out, "recorded by %s: %zu throws, %zu rounds, winner %s, final score %d:%d\n",
               record.build.c_str(), record.throws.size(), record.rounds.size(), recordedWinner, totalServer,
               totalClient);
  // Checked before cutShort, so a difference already found returns 1 even when the frame count
  // ended the run.
  if (divergence) {
    std::fprintf(out,
                 "replay does not reproduce: throw %zu (round %d) differs: %s (recorded rest hash %016" PRIx64
                 ", now %016" PRIx64 ")\n",
                 divergence->throwIndex + 1, divergence->round, divergence->what.c_str(),
                 divergence->recorded, divergence->now);
    std::fflush(out);
    return 1;
  }
  // A decided match is not enough: one decided after 7 of 9 recorded throws lands here too. Played
  // and checked counts can differ, as a throw under way has no rest hash to compare yet.
  if (!matchDecided || MatchRecorder::ThrowsPlayed() != record.throws.size()) {
    std::fprintf(out,
                 "replay stopped after %zu of %zu throws%s; the %zu that came to rest did so as recorded\n",
                 MatchRecorder::ThrowsPlayed(), record.throws.size(),
                 cutShort ? " (the frame count ran out)" : "", MatchRecorder::ThrowsChecked());
    std::fflush(out);
    return cutShort ? 0 : 1;
  }
  std::fprintf(out, "replay reproduced: %zu throws, every rest hash as recorded\n",
               MatchRecorder::ThrowsChecked());
  std::fflush(out);
  return 0;
}

}  // namespace bocce
