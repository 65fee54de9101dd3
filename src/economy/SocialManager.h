#pragma once

#include <functional>
#include <string>

namespace bocce {

// The cloud merge by platform, and the leaderboard. Static only.
class SocialManager {
 public:
  static constexpr const char* leaderboardId = "bocce_best_points";

  // Merges the profile with its outside copy: the keychain on iOS, the saved game on Android;
  // elsewhere there is none. `finished` (may be empty) is called once, on the main thread, when
  // this merge is over. Settings::Save(true) calls it without a handler.
  static void SyncSettings(std::function<void()> finished);
  static void ReportLeaderboardScore(int score);
  static void ShowLeaderboard();

  SocialManager() = delete;
};

}  // namespace bocce
