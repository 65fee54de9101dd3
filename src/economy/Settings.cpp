#include "economy/Settings.h"

#include <algorithm>

#include "economy/NrbfReader.h"
#include "economy/NrbfWriter.h"
#include "economy/ProfileRecord.h"
#include "economy/SocialManager.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "services/AudioSwitches.h"

namespace bocce {
namespace {

void DefaultSyncRequest() { SocialManager::SyncSettings(nullptr); }

std::function<void()>& SyncRequest() {
  static std::function<void()> request = DefaultSyncRequest;
  return request;
}

// The totals wrap like the 32-bit integers they are stored as, never overflow into undefined
// behaviour.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

DateTimeValue ToValue(const engine::DateTime& t) {
  return DateTimeValue{t.Ticks(), static_cast<DateTimeKind>(t.GetKind())};
}

engine::DateTime FromValue(const DateTimeValue& v) {
  return engine::DateTime(v.Ticks, static_cast<engine::DateTime::Kind>(v.Kind));
}

}  // namespace

Settings::SaveData::SaveData() : UserRatedLastAsked(engine::DateTime::Now()) {}

void Settings::SaveData::SetPointsCoins(std::int32_t points, std::int32_t coins) {
  points_ = points;
  coins_ = coins;
  RefreshCoins().Emit();
}

void Settings::SaveData::AddPointsCoins(std::int32_t points, std::int32_t coins) {
  points_ = WrappingAdd(points_, points);
  coins_ = WrappingAdd(coins_, coins);
  pointsToSync_ = WrappingAdd(pointsToSync_, points);
  coinsToSync_ = WrappingAdd(coinsToSync_, coins);
  RefreshCoins().Emit();
}

void Settings::SaveData::ResetSyncValues() {
  pointsToSync_ = 0;
  coinsToSync_ = 0;
}

void Settings::SaveData::AddBallInfo(const std::string& id) {
  if (!FindBallInfo(id)) BallInfos.emplace_back(id, true);
}

const Settings::BallInfo* Settings::SaveData::FindBallInfo(const std::string& id) const {
  auto it = std::find_if(BallInfos.begin(), BallInfos.end(), [&](const BallInfo& b) { return b.Id == id; });
  return it == BallInfos.end() ? nullptr : &*it;
}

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
  for (const auto& b : BallInfos) infos.push_back(ProfileRecord::BallInfo{b.Id, b.Unlocked});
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
    for (const auto& b : *r.BallInfos) d.BallInfos.emplace_back(b.Id.value_or(std::string()), b.Unlocked);
  }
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
    AudioSwitches::Install([] { return Data().PlaySound; }, [] { return Data().PlayMusic; });
    return true;
  }();
  (void)audioSwitchesInstalled;
  return data;
}

std::filesystem::path Settings::FilePath() { return engine::DataDirectory::Path() / "settings.xml"; }

engine::Signal<>& Settings::RefreshCoins() {
  static engine::Signal<> signal;
  return signal;
}

void Settings::SetSyncRequest(std::function<void()> request) {
  SyncRequest() = request ? std::move(request) : std::function<void()>(DefaultSyncRequest);
}

std::optional<std::vector<std::uint8_t>> Settings::EncodedData() {
  NrbfWriter::Result stream = NrbfWriter().Write(Data().ToRecord());
  if (!stream.Ok()) return std::nullopt;
  return std::move(stream.Bytes);
}

bool Settings::Save(bool sync) {
  engine::Log::Info("Save settings.");
  const NrbfWriter::Result stream = NrbfWriter().Write(Data().ToRecord());
  if (!stream.Ok()) {
    engine::Log::Error("Settings were not saved: " + stream.Error);
    return false;
  }
  engine::DataDirectory::Ensure();
  std::string error;
  if (!engine::FileStore::WriteAtomic(FilePath(), stream.Bytes, &error)) {
    engine::Log::Error("Settings were not saved: " + error);
    return false;
  }
  if (sync && SyncRequest()) SyncRequest()();
  return true;
}

void Settings::Load() {
  engine::Log::Info("Load settings.");
  std::error_code ec;
  if (!std::filesystem::exists(FilePath(), ec)) return;
  const auto bytes = engine::FileStore::ReadAll(FilePath());
  if (!bytes) {
    engine::Log::Error("Settings file '" + FilePath().string() + "' could not be read.");
    Reset();
    return;
  }
  const NrbfReader::Result read = NrbfReader::Read(*bytes);
  if (!read.Ok()) {
    engine::Log::Error(read.Error);
    Reset();
    return;
  }
  Data() = SaveData::FromRecord(*read.Record);
}

void Settings::MoveDamagedFileAside() {
  // The damaged profile is kept for a support person or a later repair, never deleted: a reader
  // bug must not cost a player their coins.
  std::filesystem::path aside = FilePath();
  aside += ".damaged";
  std::error_code ec;
  std::filesystem::rename(FilePath(), aside, ec);
  if (ec) {
    engine::Log::Error("Damaged settings could not be kept as '" + aside.string() + "': " + ec.message());
    std::filesystem::remove(FilePath(), ec);
  } else {
    engine::Log::Warning("Damaged settings kept as '" + aside.string() + "'.");
  }
}

void Settings::Reset() {
  std::error_code ec;
  if (!std::filesystem::exists(FilePath(), ec)) return;
  MoveDamagedFileAside();
  Data() = SaveData();
  Save(true);
}

void Settings::ResetForTesting() { Data() = SaveData(); }

}  // namespace bocce
