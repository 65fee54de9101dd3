#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "match/ReplayRecord.h"

namespace engine {
class Runtime;
class Text;
}  // namespace engine

namespace bocce {

// `bocce --replay FILE` around the match: reads the file, turns it into the single-player match
// it was (its map, difficulty and seed; MatchRecorder gives the sets and the throws), shows the
// speed in a window's corner, and says at the end whether it reproduced.
class ReplayPlayback {
 public:
  // The record, or nothing with the reason in `error` (unreadable, not a replay, a map or
  // difficulty this build does not have).
  static std::optional<ReplayRecord> Load(const std::string& path, std::string& error);
  // The options of the match the record was, for MatchRunner.
  static void Apply(const ReplayRecord& record, AppOptions& options);
  // A line in the bottom-left corner, kept across the match's scene loads.
  static engine::Text& CreateLabel(engine::Runtime& runtime);
  // The playback is stuck: the turn flow named a ball the recording has no throw for.
  static bool Stuck();
  // After the run: the verdict on `out`; 0 when every throw played reproduced (all of them, unless
  // the run was `cutShort` by its frame count), 1 otherwise.
  static int Report(std::FILE* out, bool matchDecided, bool cutShort = false);
};

}  // namespace bocce
