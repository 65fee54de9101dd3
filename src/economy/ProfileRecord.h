#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/DateTimeValue.h"

namespace bocce {

// The player's profile exactly as the profile file holds it: one field per member of
// Settings::SaveData, same names, same declaration order (which is also the file's order).
//
// A string or list the file may hold as null is a std::optional: std::nullopt is null, an engaged
// empty value is the empty string or the empty list. The defaults are those of a fresh profile,
// except UserRatedLastAsked, which a fresh profile sets to its creation time; the owner of the
// profile stamps that, this struct does not read the clock.
struct ProfileRecord {
  struct BallInfo {
    std::optional<std::string> Id = std::string();
    bool Unlocked = false;

    bool operator==(const BallInfo&) const = default;
  };

  std::optional<std::string> PlayerName = std::string();
  bool IsPlayerFemale = false;
  bool Aim3DEnabled = false;
  bool PlaySound = true;
  bool PlayMusic = true;
  std::int32_t GamesWon = 0;
  std::int32_t GamesLost = 0;
  DateTimeValue AdsCoinsLastCollectedTime;
  DateTimeValue AdsLastWatchedTime;
  DateTimeValue DailyLoginRewardLastCollectedTime;
  std::optional<std::string> GraphicsQuality = std::string("Medium");
  bool UserRatedApp = false;
  DateTimeValue UserRatedLastAsked;
  bool TutorialCompleted = false;
  std::optional<std::vector<BallInfo>> BallInfos = std::vector<BallInfo>();
  std::int32_t Points = 0;
  std::int32_t Coins = 0;
  std::int32_t pointsToSync = 0;
  std::int32_t coinsToSync = 0;

  bool operator==(const ProfileRecord&) const = default;
};

}  // namespace bocce
