#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Signal.h"

namespace bocce {

struct ProfileRecord;

// The player's whole persistent profile, and its file "settings.xml" in the data directory (an
// MS-NRBF stream despite the name). Static only: Data() is the record everyone reads and
// changes; every change is followed by Save(true).
class Settings {
 public:
  // One bought (or cloud-listed) ball set.
  struct BallInfo {
    BallInfo(std::string id, bool unlocked) : Id(std::move(id)), Unlocked(unlocked) {}
    std::string Id;
    bool Unlocked = true;
    friend bool operator==(const BallInfo&, const BallInfo&) = default;
  };

  // The persisted record. Points and coins change only through SetPointsCoins and
  // AddPointsCoins, which raise Settings::RefreshCoins().
  class SaveData {
   public:
    // A fresh profile: UserRatedLastAsked is the moment it is created.
    SaveData();

    std::string PlayerName;
    bool IsPlayerFemale = false;
    bool Aim3DEnabled = false;
    bool PlaySound = true;
    bool PlayMusic = true;
    std::int32_t GamesWon = 0;
    std::int32_t GamesLost = 0;
    engine::DateTime AdsCoinsLastCollectedTime = engine::DateTime::MinValue();
    engine::DateTime AdsLastWatchedTime = engine::DateTime::MinValue();
    engine::DateTime DailyLoginRewardLastCollectedTime = engine::DateTime::MinValue();
    std::string GraphicsQuality = "Medium";
    bool UserRatedApp = false;
    engine::DateTime UserRatedLastAsked;
    bool TutorialCompleted = false;
    std::vector<BallInfo> BallInfos;

    std::int32_t GetPoints() const { return points_; }
    std::int32_t GetCoins() const { return coins_; }
    std::int32_t GetPointsToSync() const { return pointsToSync_; }
    std::int32_t GetCoinsToSync() const { return coinsToSync_; }

    // Sets the totals; the amounts to sync stay. Raises RefreshCoins.
    void SetPointsCoins(std::int32_t points, std::int32_t coins);
    // Adds to the totals and to the amounts to sync (negative values spend). Raises RefreshCoins.
    void AddPointsCoins(std::int32_t points, std::int32_t coins);
    void ResetSyncValues();

    // Adds an unlocked entry for the ball set unless the list has one with that id already.
    void AddBallInfo(const std::string& id);
    const BallInfo* FindBallInfo(const std::string& id) const;

    ProfileRecord ToRecord() const;
    static SaveData FromRecord(const ProfileRecord& record);

   private:
    std::int32_t points_ = 0;
    std::int32_t coins_ = 0;
    std::int32_t pointsToSync_ = 0;
    std::int32_t coinsToSync_ = 0;
  };

  static SaveData& Data();
  // The data directory followed by "/settings.xml".
  static std::filesystem::path FilePath();

  // Writes the file, replacing it atomically; with `sync`, then asks for a cloud merge.
  // Returns false (logged, no merge asked) when the file could not be written.
  static bool Save(bool sync);
  // Reads the file into Data(). No file: Data() stays as it is. A file that is not a profile:
  // it is kept beside as "settings.xml.damaged" and a fresh profile is saved (see Reset).
  static void Load();
  // Replaces a stored profile by a fresh one and saves it with a cloud merge; nothing happens
  // when there is no file.
  static void Reset();

  static engine::Signal<>& RefreshCoins();

  // What Save(true) runs after writing the file: SocialManager::SyncSettings without a handler,
  // unless a test puts something else here (nullptr: back to the merge).
  static void SetSyncRequest(std::function<void()> request);
  // The bytes Save would write for Data() now; nothing when the record cannot be written.
  static std::optional<std::vector<std::uint8_t>> EncodedData();

  // Back to a fresh record, as at process start. For tests.
  static void ResetForTesting();

 private:
  static void MoveDamagedFileAside();
};

}  // namespace bocce
