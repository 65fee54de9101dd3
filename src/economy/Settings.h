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
    // Each value stops at the end of the 32-bit range rather than wrapping: a win at the limit
    // never turns a total negative.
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
  // Returns false (logged, no merge asked) when the file could not be written, or when it must
  // not be (see SaveHeldReason).
  static bool Save(bool sync);
  // Reads the file into Data(). No file: Data() stays as it is. A file that is not a profile:
  // it is kept beside as "settings.xml.damaged" (or the next free "settings.xml.damaged.N") and
  // a fresh profile is saved (see Reset). Something that cannot be read for a reason other than
  // its content (a folder, FIFO, device or socket under the name, no permission, an I/O error)
  // is left as it is: Data() stays as it is and saving is held for the rest of the run, so the
  // player's real profile is never replaced by the defaults.
  static void Load();
  // Replaces a stored profile by a fresh one and saves it with a cloud merge; nothing happens
  // when there is no file. The old file is kept under a name of its own; when it cannot be,
  // nothing is replaced and saving is held.
  static void Reset();
  // Why saving is held (empty when it is not): the file on disk could not be read, or a damaged
  // one could not be kept aside, and writing would destroy it.
  static const std::string& SaveHeldReason();
  // Why the last Save that tried to write the file failed (a read-only or full folder, say);
  // empty when none has failed since, or a later one wrote the file. A save held or refused on
  // purpose (SaveHeldReason, SetReadOnly) is not a failure.
  static const std::string& LastWriteFailure();
  // While on, Save writes nothing and asks for no merge (returns false): a replay plays a match
  // again, and what that match earned was earned once, when it was played.
  static void SetReadOnly(bool readOnly);

  static engine::Signal<>& RefreshCoins();

  // What Save(true) runs after writing the file: SocialManager::SyncSettings without a handler,
  // unless a test puts something else here (nullptr: back to the merge).
  static void SetSyncRequest(std::function<void()> request);
  // The bytes Save would write for Data() now; nothing when the record cannot be written.
  static std::optional<std::vector<std::uint8_t>> EncodedData();

  // Back to a fresh record, as at process start. For tests.
  static void ResetForTesting();

 private:
  // False when the damaged file could not be kept; it is then still in place.
  static bool MoveDamagedFileAside();
  static void HoldSaving(std::string reason);
};

}  // namespace bocce
