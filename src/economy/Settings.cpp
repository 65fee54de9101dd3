/*
 * Holds the one profile of the process and moves it between memory and its file. Load reads the
 * file into a ProfileRecord and then into SaveData; Save goes the other way through NrbfWriter and
 * an atomic write, and may then ask for a cloud sync. A file that cannot be read puts a hold on
 * saving, and one that reads but does not decode is moved aside before defaults are written. The
 * hold, the read-only flag and the last write failure are shared static state that Save consults
 * or updates.
 */
#include "economy/Settings.h"

#include <algorithm>

#include "economy/NrbfReader.h"
#include "economy/NrbfWriter.h"
#include "economy/ProfileRecord.h"
#include "economy/SocialManager.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "services/AudioSwitches.h"

namespace bocce {
namespace {

void DefaultSyncRequest() {
  SocialManager::SyncSettings(nullptr);
}

// The static sits inside the function so that it is built on first use, whatever the order in
// which other files' statics are initialised. The accessors below follow the same pattern.
std::function<void()>& SyncRequest() {
  static std::function<void()> request = DefaultSyncRequest;
  return request;
}

std::string& HeldReason() {
  static std::string reason;
  return reason;
}

std::string& WriteFailure() {
  static std::string reason;
  return reason;
}

// The cast carries the kind over by number, so the two enums must keep the same numbering;
// FromValue relies on it too.
DateTimeValue ToValue(const engine::DateTime& t) {
  return DateTimeValue{t.Ticks(), static_cast<DateTimeKind>(t.GetKind())};
}

engine::DateTime FromValue(const DateTimeValue& v) {
  return engine::DateTime(v.Ticks, static_cast<engine::DateTime::Kind>(v.Kind));
}

}  // namespace

// A new profile counts the rating question as asked at its creation. FromRecord overwrites this
// stamp with the stored time.
Settings::SaveData::SaveData() : UserRatedLastAsked(engine::DateTime::Now()) {}

// Replaces the totals and leaves the amounts still to be synced alone, unlike AddPointsCoins. The
// signal goes out last, so a listener that reads the totals sees the new ones.
void Settings::SaveData::SetPointsCoins(std::int32_t points, std::int32_t coins) {
  points_ = points;
  coins_ = coins;
  RefreshCoins().Emit();
}

void Settings::SaveData::AddPointsCoins(std::int32_t points, std::int32_t coins) {
  points_ = engine::SaturatingAdd(points_, points);
  coins_ = engine::SaturatingAdd(coins_, coins);
  // The same amounts are gathered a second time as what the cloud has yet to receive, until
  // ResetSyncValues clears them. With 100 points stored and 20 to sync, adding 30 gives 130 and
  // 50.
  pointsToSync_ = engine::SaturatingAdd(pointsToSync_, points);
  coinsToSync_ = engine::SaturatingAdd(coinsToSync_, coins);
  RefreshCoins().Emit();
}

void Settings::SaveData::ResetSyncValues() {
  pointsToSync_ = 0;
  coinsToSync_ = 0;
}

void Settings::SaveData::AddBallInfo(const std::string& id) {
  // An id already in the list is left untouched, even if its entry is locked; a new one is added
  // unlocked.
  if (!FindBallInfo(id))
    BallInfos.emplace_back(id, true);
}

// Returns the first match or null. The pointer goes into the BallInfos vector, so adding a ball or
// replacing the profile can leave it dangling.
const Settings::BallInfo* Settings::SaveData::FindBallInfo(const std::string& id) const {
  auto it = std::find_if(BallInfos.begin(), BallInfos.end(), [&](const BallInfo& b) { return b.Id == id; });
  return it == BallInfos.end() ? nullptr : &*it;
}

// Each persistent field has to be copied both here and in FromRecord: one missed here is saved as
// the record's default, one missed there is lost at the next load.
ProfileRecord Settings::SaveData::ToRecord() const {
  ProfileRecord r;
  r.PlayerName = PlayerName;
  r.IsPlayerFemale = IsPlayerFemale;
  r.Aim3DEnabled = Aim3DEnabled;
  r.PlaySound = PlaySound;
  r.PlayMusic = PlayMusic;
  r.GamesWon = GamesWon;
  r.GamesLost = GamesLost;
  r.AdsCoinsLastCollectedTime = ToValue(AdsCoinsLastCollectedTime);
  r.AdsLastWatchedTime = ToValue(AdsLastWatchedTime);
  r.DailyLoginRewardLastCollectedTime = ToValue(DailyLoginRewardLastCollectedTime);
  r.GraphicsQuality = GraphicsQuality;
  r.UserRatedApp = UserRatedApp;
  r.UserRatedLastAsked = ToValue(UserRatedLastAsked);
  r.TutorialCompleted = TutorialCompleted;
  std::vector<ProfileRecord::BallInfo> infos;
  for (const auto& b : BallInfos)
    infos.push_back(ProfileRecord::BallInfo{b.Id, b.Unlocked});
  // Always an engaged list, so a profile without balls is saved as an empty list and not as null.
  r.BallInfos = std::move(infos);
  r.Points = points_;
  r.Coins = coins_;
  r.pointsToSync = pointsToSync_;
  r.coinsToSync = coinsToSync_;
  return r;
}

Settings::SaveData Settings::SaveData::FromRecord(const ProfileRecord& r) {
  SaveData d;
  // Strings the file holds as null read as empty: the game never tells the two apart.
  d.PlayerName = r.PlayerName.value_or(std::string());
  d.IsPlayerFemale = r.IsPlayerFemale;
  d.Aim3DEnabled = r.Aim3DEnabled;
  d.PlaySound = r.PlaySound;
  d.PlayMusic = r.PlayMusic;
  d.GamesWon = r.GamesWon;
  d.GamesLost = r.GamesLost;
  d.AdsCoinsLastCollectedTime = FromValue(r.AdsCoinsLastCollectedTime);
  d.AdsLastWatchedTime = FromValue(r.AdsLastWatchedTime);
  d.DailyLoginRewardLastCollectedTime = FromValue(r.DailyLoginRewardLastCollectedTime);
  d.GraphicsQuality = r.GraphicsQuality.value_or(std::string());
  d.UserRatedApp = r.UserRatedApp;
  d.UserRatedLastAsked = FromValue(r.UserRatedLastAsked);
  d.TutorialCompleted = r.TutorialCompleted;
  // A null list loads as an empty one.
  if (r.BallInfos) {
    // Entries are taken over in file order without AddBallInfo, so their Unlocked values are kept
    // and repeated ids are not merged.
    for (const auto& b : *r.BallInfos)
      d.BallInfos.emplace_back(b.Id.value_or(std::string()), b.Unlocked);
  }
  // Set directly and not through SetPointsCoins, so building a profile from a record does not emit
  // RefreshCoins.
  d.points_ = r.Points;
  d.coins_ = r.Coins;
  d.pointsToSync_ = r.pointsToSync;
  d.coinsToSync_ = r.coinsToSync;
  return d;
}

Settings::SaveData& Settings::Data() {
  static SaveData data;
  // The audio services sit below the profile and read its switches through these queries.
  static const bool audioSwitchesInstalled = [] {
    // The queries call Data() anew each time, so they see the switches of a profile loaded later.
    // The profile object is already built when they are installed.
    AudioSwitches::Install([] { return Data().PlaySound; }, [] { return Data().PlayMusic; });
    return true;
  }();
  (void)audioSwitchesInstalled;
  return data;
}

std::filesystem::path Settings::FilePath() {
  return engine::DataDirectory::Path() / "settings.xml";
}

engine::Signal<>& Settings::RefreshCoins() {
  static engine::Signal<> signal;
  return signal;
}

void Settings::SetSyncRequest(std::function<void()> request) {
  // An empty function brings back the default request, so Save has something to call.
  SyncRequest() = request ? std::move(request) : std::function<void()>(DefaultSyncRequest);
}

// Gives the bytes Save would write for the present profile, or nothing when the writer refuses it.
// It ignores the hold and the read-only flag and does not record a write failure.
std::optional<std::vector<std::uint8_t>> Settings::EncodedData() {
  NrbfWriter::Result stream = NrbfWriter().Write(Data().ToRecord());
  if (!stream.Ok())
    return std::nullopt;
  return std::move(stream.Bytes);
}

const std::string& Settings::SaveHeldReason() {
  return HeldReason();
}

const std::string& Settings::LastWriteFailure() {
  return WriteFailure();
}

// A nonempty reason blocks Save until it is replaced by an empty one. The text is logged in the
// middle of a sentence, with the full stop added there.
void Settings::HoldSaving(std::string reason) {
  HeldReason() = std::move(reason);
}

namespace {
bool& ReadOnlyFlag() {
  static bool readOnly = false;
  return readOnly;
}
}  // namespace

void Settings::SetReadOnly(bool readOnly) {
  ReadOnlyFlag() = readOnly;
}

bool Settings::Save(bool sync) {
  engine::Log::Info("Save settings.");
  // Both refusals come before any encoding and leave LastWriteFailure as it was: it tells of
  // failed attempts, not of saves held back on purpose.
  if (ReadOnlyFlag()) {
    engine::Log::Info("Settings were not saved: this run leaves the profile as it is (a replay).");
    return false;
  }
  if (!HeldReason().empty()) {
    engine::Log::Warning("Settings were not saved: " + HeldReason() + ".");
    return false;
  }
  const NrbfWriter::Result stream = NrbfWriter().Write(Data().ToRecord());
  if (!stream.Ok()) {
    engine::Log::Error("Settings were not saved: " + stream.Error);
    WriteFailure() = stream.Error;
    return false;
  }
  engine::DataDirectory::Ensure();
  std::string error;
  if (!engine::FileStore::WriteAtomic(FilePath(), stream.Bytes, &error)) {
    engine::Log::Error("Settings were not saved: " + error);
    WriteFailure() = error;
    return false;
  }
  // Cleared only once the file is in place, and before the sync request, so code run by that
  // request no longer sees an old failure.
  WriteFailure().clear();
  if (sync && SyncRequest())
    SyncRequest()();
  return true;
}

void Settings::Load() {
  engine::Log::Info("Load settings.");
  // Lifts a hold left by an earlier Load; the cases below set it again if the file still cannot be
  // read.
  HoldSaving({});
  using Status = engine::FileStore::ReadResult::Status;
  const engine::FileStore::ReadResult file = engine::FileStore::Read(FilePath());
  switch (file.status) {
    case Status::Missing:
      // No file is not an error: the profile in memory stays as it is and saving is allowed.
      return;
    case Status::NotAFile:
    case Status::Unreadable:
      // Nothing is known of the profile's content: it may be whole. Replacing it by the defaults
      // would reset the player's progress, so it is left exactly as it is.
      engine::Log::Error("Settings file '" + FilePath().string() + "' cannot be read (" + file.error +
                         "); it is left as it is, and this run plays on the defaults without saving.");
      HoldSaving("'" + FilePath().string() + "' could not be read (" + file.error + ") and is kept as it is");
      return;
    case Status::Ok:
      break;
  }
  const NrbfReader::Result read = NrbfReader::Read(file.bytes);
  if (!read.Ok()) {
    engine::Log::Error(read.Error);
    // The file was readable but is no valid profile, so here it may be replaced, after Reset has
    // moved it aside.
    Reset();
    return;
  }
  Data() = SaveData::FromRecord(*read.Record);
}

bool Settings::MoveDamagedFileAside() {
  // The damaged profile is kept for a support person or a later repair, never deleted: a reader
  // bug must not cost a player their coins. Each damaged file gets a name of its own.
  std::filesystem::path base = FilePath();
  base += ".damaged";
  std::string error;
  const auto kept = engine::FileStore::MoveAside(FilePath(), base, &error);
  if (!kept) {
    engine::Log::Error("Damaged settings could not be kept (" + error + "); '" + FilePath().string() +
                       "' is left as it is, and this run plays on the defaults without saving.");
    // The damaged file still sits at the profile's path, where the next Save would overwrite it;
    // the hold prevents that.
    HoldSaving("the damaged '" + FilePath().string() + "' could not be kept aside (" + error + ")");
    return false;
  }
  engine::Log::Warning("Damaged settings kept as '" + kept->string() + "'.");
  return true;
}

void Settings::Reset() {
  std::error_code ec;
  // exists follows links and is false for a link whose target is gone, so is_symlink is asked as
  // well. When neither finds anything, the profile in memory is kept too.
  if (!std::filesystem::exists(FilePath(), ec) && !std::filesystem::is_symlink(FilePath(), ec))
    return;
  // Must come before Save, which would write the defaults over the damaged file. If the move
  // fails, the defaults are used in memory only.
  const bool kept = MoveDamagedFileAside();
  Data() = SaveData();
  if (kept)
    Save(true);
}

// Touches memory only: the file, the read-only flag and the sync request stay as they are.
void Settings::ResetForTesting() {
  Data() = SaveData();
  HoldSaving({});
  WriteFailure().clear();
}

}  // namespace bocce
