#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bocce {

// The steps both merge paths (GPGManager, iOSManager) share: reading totals, adding the outside
// copy's ball sets, and the crash-safe order of saving the profile and writing the outside copy
// (see CloudSyncJournal).
class CloudMerge {
 public:
  // A merge between saving the profile and hearing whether the outside copy was written.
  struct Pending {
    std::int32_t points = 0;
    std::int32_t coins = 0;
    std::int32_t pointsBefore = 0;
    std::int32_t coinsBefore = 0;
    std::int32_t pointsMoved = 0;
    std::int32_t coinsMoved = 0;
    // Added to the marks beside the outside copy once the copy is written.
    std::string mergeId;
  };

  // The marks: the ids of the last merges that wrote the outside copy, oldest first, joined with
  // ";", kept beside the copy (a saved game or key of their own). A device's merge adds its id
  // to the marks it read, so a later merge of another device keeps ours.
  static constexpr std::size_t kMarksKept = 16;
  // Letters and digits, unique to one merge of one device.
  static std::string NewMergeId();
  static bool Marked(std::string_view marks, std::string_view mergeId);
  // The marks with `mergeId` added last, the oldest dropped beyond kMarksKept.
  static std::string Mark(std::string_view marks, const std::string& mergeId);

  // What a saved game's text "points;coins;id;id..." holds.
  struct SavedGameText {
    std::int32_t points = 0;
    std::int32_t coins = 0;
    std::vector<std::string> ids;  // as written, empty ones included
    bool operator==(const SavedGameText&) const = default;
  };
  // Nothing when either total is missing or not a whole 32-bit number.
  static std::optional<SavedGameText> ParseSavedGame(std::string_view text);
  static std::string FormatSavedGame(const SavedGameText& copy);

  // A decimal 32-bit integer with an optional leading minus and nothing else; nothing otherwise.
  static std::optional<std::int32_t> ParseTotal(std::string_view text);
  // Stops at the ends of the 32-bit range, as AddPointsCoins does.
  static std::int32_t Add(std::int32_t a, std::int32_t b);
  // Totals read from outside (saved game, keychain) are never negative; negative ones are
  // refused and the profile keeps its own values.
  static bool ValidTotals(std::int32_t points, std::int32_t coins) { return points >= 0 && coins >= 0; }
  static std::vector<std::string> Split(std::string_view text, char separator);
  // Every id of the profile's ball sets, joined with ";".
  static std::string BallIdList();
  // Adds an unlocked entry for each non-empty id the profile does not have.
  static void AddBallIds(const std::vector<std::string>& ids);

  // Settles what a merge that died left behind, given the outside copy as it reads now (in the
  // form the journal keeps) and the marks beside it. Nothing happens without a journal.
  static void Recover(const std::string& outsideCopyNow, std::string_view marksNow);
  // Journal, then the profile with the new totals and its amounts to sync moved out. Nothing
  // (and nothing changed) when either could not be written: the merge must stop.
  static std::optional<Pending> Begin(std::int32_t points, std::int32_t coins,
                                      const std::string& outsideCopy);
  // The outside copy was written.
  static void Committed();
  // It was not: the moved amounts go back, the totals back to what they were (plus whatever
  // was earned meanwhile), and the profile is saved so.
  static void NotCommitted(const Pending& pending);

  CloudMerge() = delete;

 private:
  // Adds to the amounts to sync without changing the totals.
  static void AddToSync(std::int32_t points, std::int32_t coins);
};

}  // namespace bocce
