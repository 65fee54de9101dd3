/*
 * Settles interrupted merges and moves the profile's unsynced amounts into a cloud copy so that a
 * crash neither loses nor doubles them. A merge calls Recover first, then Begin, which journals
 * the move before saving the profile; the caller writes the outside copy and ends with Committed
 * or NotCommitted. The state shared between these calls lives in Settings::Data() and in the
 * journal file, while Pending carries what is needed to undo a move. The text helpers turn saved
 * games and mark lists into values and back.
 */
#include "economy/CloudMerge.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <random>

#include "economy/CloudSyncJournal.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"

namespace bocce {
namespace {

std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The outside total a journal's moved amount implies the dead merge started from: the merge set
// the profile's total to that outside total plus the amount.
bool ImpliedOutsideTotalValid(std::int32_t totalNow, std::int32_t moved) {
  // Worked out in 64 bits, since the subtraction can leave the 32-bit range. A total of 100 with
  // 30 moved implies 70 and passes; a total of 10 with 30 moved implies -20 and is refused.
  const std::int64_t before = std::int64_t{totalNow} - moved;
  return before >= 0 && before <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::int32_t CloudMerge::Add(std::int32_t a, std::int32_t b) {
  return engine::SaturatingAdd(a, b);
}

std::optional<std::int32_t> CloudMerge::ParseTotal(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // The empty test must come first, because front() on an empty view is undefined.
  if (text.empty() || text.front() == '+')
    return std::nullopt;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" succeeds with ptr short of the
  // end; only a fully consumed text counts.
  if (ec != std::errc() || ptr != end)
    return std::nullopt;
  // Parsing into 64 bits lets 2147483648 arrive here intact and be refused rather than wrapped.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Keeps empty parts: "a;;b" gives "a", "" and "b", and an empty text gives one empty part, so the
// result is never empty.
std::vector<std::string> CloudMerge::Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos)
      break;
    start = at + 1;
  }
  return parts;
}

std::optional<CloudMerge::SavedGameText> CloudMerge::ParseSavedGame(std::string_view text) {
  std::vector<std::string> fields = Split(text, ';');
  if (fields.size() < 2)
    return std::nullopt;
  const auto points = ParseTotal(fields[0]);
  const auto coins = ParseTotal(fields[1]);
  if (!points || !coins)
    return std::nullopt;
  // Everything after the two totals is an id: "120;45;red" gives 120, 45 and one id, while
  // "120;45;" gives one empty id, which AddBallIds skips.
  return SavedGameText{*points, *coins, std::vector<std::string>(fields.begin() + 2, fields.end())};
}

std::string CloudMerge::FormatSavedGame(const SavedGameText& copy) {
  std::string text = std::to_string(copy.points) + ";" + std::to_string(copy.coins);
  for (const std::string& id : copy.ids)
    text += ";" + id;
  return text;
}

std::string CloudMerge::BallIdList() {
  std::string list;
  bool first = true;
  for (const auto& info : Settings::Data().BallInfos) {
    if (!first)
      list += ';';
    first = false;
    list += info.Id;
  }
  return list;
}

void CloudMerge::AddBallIds(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    if (!id.empty())
      Settings::Data().AddBallInfo(id);
  }
}

// AddPointsCoins raises the totals along with the amounts to sync, so the totals are read
// beforehand and put back afterwards. Callers that also change the totals must do so before this
// call.
void CloudMerge::AddToSync(std::int32_t points, std::int32_t coins) {
  Settings::SaveData& data = Settings::Data();
  const std::int32_t p = data.GetPoints();
  const std::int32_t c = data.GetCoins();
  data.AddPointsCoins(points, coins);
  data.SetPointsCoins(p, c);
}

std::string CloudMerge::NewMergeId() {
  // Not the game's seeded generator: a replayed run must not reuse the id of an earlier merge.
  static std::random_device device;
  // The clock is mixed in because random_device may be deterministic on some platforms.
  static std::mt19937_64 generator(
      (std::uint64_t{device()} << 32) ^ device() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Two 64-bit draws of 16 hex digits each, plus the terminator. The result also fits the
  // journal's limit of 64 letters and digits.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                static_cast<unsigned long long>(generator()));
  return text;
}

bool CloudMerge::Marked(std::string_view marks, std::string_view mergeId) {
  // A journal without a merge id must not match: Split turns empty marks into one empty part,
  // which would equal an empty id.
  if (mergeId.empty())
    return false;
  for (const std::string& mark : Split(marks, ';')) {
    if (mark == mergeId)
      return true;
  }
  return false;
}

std::string CloudMerge::Mark(std::string_view marks, const std::string& mergeId) {
  std::vector<std::string> kept;
  for (std::string& mark : Split(marks, ';')) {
    // Dropping an earlier occurrence moves a repeated id to the end: "a;b" marked with "a" becomes
    // "b;a".
    if (!mark.empty() && mark != mergeId)
      kept.push_back(std::move(mark));
  }
  kept.push_back(mergeId);
  if (kept.size() > kMarksKept)
    kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMarksKept));
  std::string text;
  for (const std::string& mark : kept)
    text += (text.empty() ? "" : ";") + mark;
  return text;
}

void CloudMerge::Recover(const std::string& outsideCopyNow, std::string_view marksNow) {
  // The name itself, not what it points to: a link loop there is a journal to clear away.
  std::error_code ec;
  // Read returns nothing for both a missing and a damaged journal; this flag tells them apart so
  // that the damaged one is removed.
  const bool hasFile =
      std::filesystem::exists(std::filesystem::symlink_status(CloudSyncJournal::FilePath(), ec));
  const std::optional<CloudSyncJournal::Entry> entry = CloudSyncJournal::Read();
  if (!entry) {
    if (hasFile)
      CloudSyncJournal::Remove();
    return;
  }
  // This has to be ruled out before any amounts go back: a profile that was never saved still
  // holds them, and adding them again would count them twice.
  if (CloudSyncJournal::ProfileFingerprint() == entry->profileBefore) {
    engine::Log::Info("Cloud merge journal: the last merge stopped before the profile was saved.");
    CloudSyncJournal::Remove();
    return;
  }
  if (outsideCopyNow == entry->outsideCopy) {
    engine::Log::Info("Cloud merge journal: the last merge was complete.");
    CloudSyncJournal::Remove();
    return;
  }
  if (Marked(marksNow, entry->mergeId)) {
    engine::Log::Info(
        "Cloud merge journal: the last merge was complete; the outside copy has changed since.");
    CloudSyncJournal::Remove();
    return;
  }
  const Settings::SaveData& data = Settings::Data();
  // Both totals are checked before either amount is applied, so a journal that does not fit
  // changes nothing.
  if (!ImpliedOutsideTotalValid(data.GetPoints(), entry->pointsMoved) ||
      !ImpliedOutsideTotalValid(data.GetCoins(), entry->coinsMoved)) {
    engine::Log::Error("Cloud merge journal: the moved amounts (" + std::to_string(entry->pointsMoved) +
                       " points, " + std::to_string(entry->coinsMoved) +
                       " coins) cannot come from this profile; they are refused and the local values kept.");
    CloudSyncJournal::Remove();
    return;
  }
  engine::Log::Warning("Cloud merge journal: the last merge stopped before the outside copy was written; " +
                       std::to_string(entry->pointsMoved) + " points and " +
                       std::to_string(entry->coinsMoved) + " coins go back to the amounts to sync.");
  AddToSync(entry->pointsMoved, entry->coinsMoved);
  CloudSyncJournal::Entry settled = *entry;
  const auto bytes = Settings::EncodedData();
  // The journal takes the fingerprint of the profile about to be saved. A death before the save
  // leaves a mismatch, so the next run moves the amounts back; a death after it leaves a match, so
  // the next run only removes the journal.
  settled.profileBefore = bytes ? CloudSyncJournal::Fingerprint(*bytes) : 0;
  if (CloudSyncJournal::Write(settled) && Settings::Save(false))
    CloudSyncJournal::Remove();
}

std::optional<CloudMerge::Pending> CloudMerge::Begin(std::int32_t points, std::int32_t coins,
                                                     const std::string& outsideCopy) {
  Settings::SaveData& data = Settings::Data();
  // Captured before the profile changes, since the totals and amounts to sync are overwritten
  // below.
  Pending pending{
      points,      coins, data.GetPoints(), data.GetCoins(), data.GetPointsToSync(), data.GetCoinsToSync(),
      NewMergeId()};
  CloudSyncJournal::Entry entry{CloudSyncJournal::ProfileFingerprint(), pending.pointsMoved,
                                pending.coinsMoved, pending.mergeId, outsideCopy};
  if (!CloudSyncJournal::Write(entry))
    return std::nullopt;
  CloudSyncJournal::ReachedStep("journal-written");
  data.SetPointsCoins(points, coins);
  // The amounts now count as part of the outside copy, so leaving them here would add them again
  // at the next merge.
  data.ResetSyncValues();
  // On a failed save the memory state is undone too: totals first, then the amounts, as AddToSync
  // keeps whatever totals it finds.
  if (!Settings::Save(false)) {
    data.SetPointsCoins(pending.pointsBefore, pending.coinsBefore);
    AddToSync(pending.pointsMoved, pending.coinsMoved);
    CloudSyncJournal::Remove();
    return std::nullopt;
  }
  CloudSyncJournal::ReachedStep("profile-saved");
  return pending;
}

void CloudMerge::Committed() {
  CloudSyncJournal::ReachedStep("outside-written");
  // Removal comes last, because without the journal Recover can no longer judge this merge.
  CloudSyncJournal::Remove();
  CloudSyncJournal::ReachedStep("journal-removed");
}

// With 90 points before, 130 merged and 30 moved, earning 5 during the write makes 135; this gives
// 135 - 130 + 90 = 95, and the amount to sync goes from 5 to 35.
void CloudMerge::NotCommitted(const Pending& pending) {
  Settings::SaveData& data = Settings::Data();
  // What was earned or spent while the outside copy was being written stays on top.
  data.SetPointsCoins(Saturate(std::int64_t{data.GetPoints()} - pending.points + pending.pointsBefore),
                      Saturate(std::int64_t{data.GetCoins()} - pending.coins + pending.coinsBefore));
  AddToSync(pending.pointsMoved, pending.coinsMoved);
  // The journal first learns the profile as it is about to be saved, so that a death between
  // the two saves is read as "nothing moved" rather than moving the amounts back twice.
  std::optional<CloudSyncJournal::Entry> entry = CloudSyncJournal::Read();
  // Encoded only after the totals and amounts are back, so the fingerprint describes the bytes to
  // be saved.
  const auto bytes = Settings::EncodedData();
  if (entry && bytes) {
    entry->profileBefore = CloudSyncJournal::Fingerprint(*bytes);
    CloudSyncJournal::Write(*entry);
  }
  // If the save fails, the journal stays on disk for a later Recover.
  if (Settings::Save(false))
    CloudSyncJournal::Remove();
}

}  // namespace bocce
