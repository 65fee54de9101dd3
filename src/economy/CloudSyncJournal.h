#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bocce {

// What keeps a cloud merge from counting the amounts to sync twice when the process dies half
// way. A merge touches two files that cannot change together: the profile, and the outside copy
// (saved game or keychain). Before touching either, the merge writes this journal, "settings.sync"
// in the data directory: the outside copy it is about to write, the amounts to sync it moves
// into that copy, a fingerprint of the profile file as it is before the merge saves it, and a
// merge id of its own.
//
// The merge then saves the profile with the merged totals and the moved amounts taken out,
// writes the outside copy, then adds its merge id to the marks kept beside the copy (see
// CloudMerge), and removes the journal. The next merge that finds a journal knows from the
// files how far the dead one got:
//   - the profile file still has the old fingerprint: nothing was moved; the journal goes;
//   - else the outside copy is the one the journal names: the move is complete; the journal goes;
//   - else the marks beside the copy hold the journal's merge id: the copy was written and
//     another device has changed it since (its merge built on ours); complete; the journal goes;
//   - else the outside copy was never written: the moved amounts go back into the amounts to
//     sync (the next merge adds them), and the journal goes.
// The marks are written after the copy, never before: a mark always means the copy was written.
// A death between the two is judged by the copy alone, as before marks existed. Neither file's
// layout changes; a journal without a merge id (left by an earlier version) is still read.
class CloudSyncJournal {
 public:
  static constexpr const char* kFileName = "settings.sync";

  struct Entry {
    // FNV-1a 64 of the profile file's bytes before the merge saved it; 0 for no file.
    std::uint64_t profileBefore = 0;
    std::int32_t pointsMoved = 0;
    std::int32_t coinsMoved = 0;
    // Letters and digits only; empty in a journal of an earlier version.
    std::string mergeId;
    // The outside copy the merge writes, in the form its merge path compares.
    std::string outsideCopy;
    bool operator==(const Entry&) const = default;
  };

  static std::filesystem::path FilePath();
  // Nothing when there is no journal, or it is damaged (then logged).
  static std::optional<Entry> Read();
  static bool Write(const Entry& entry);
  static void Remove();

  static std::uint64_t Fingerprint(std::span<const std::uint8_t> bytes);
  // Of the profile file as it is on disk; 0 when there is none.
  static std::uint64_t ProfileFingerprint();

  // Test hook: called with the name of each step a merge reaches ("journal-written",
  // "profile-saved", "outside-written", "journal-removed"), so that a test process can die
  // exactly there.
  static void SetStepHook(std::function<void(std::string_view step)> hook);
  static void ReachedStep(std::string_view step);

  CloudSyncJournal() = delete;
};

}  // namespace bocce
