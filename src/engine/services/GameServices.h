#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The device's game-services platform: sign-in, saved games kept outside the device, and a
// leaderboard. Every answer arrives later on the main thread (MainThread), never inside the
// call. A phone port installs its own; LocalGameServices works on this machine.
class GameServices {
 public:
  // Which kind of device the game believes it runs on; the game picks its sign-in and merge
  // paths from it.
  enum class Platform { Desktop, Android, Ios };
  enum class Status { Success, Failure };
  // An opened saved game; only valid for the service that opened it.
  struct SavedGame {
    std::string name;
  };

  virtual ~GameServices() = default;

  virtual Platform GetPlatform() const = 0;
  // Configure with saved games on and the service's debug log, and make it the active social
  // platform. Safe to call more than once.
  virtual void Activate() = 0;
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual bool Authenticated() const = 0;
  // Empty until authenticated.
  virtual std::string LocalUserId() const = 0;
  virtual std::string LocalUserName() const = 0;

  // Opens (creating if needed) the saved game of that name. Conflicts between copies are
  // resolved by the service (the copy with the longest play time wins).
  virtual void OpenSavedGame(const std::string& name,
                             std::function<void(Status, std::optional<SavedGame>)> done) = 0;
  // The saved game's bytes; empty for a new one.
  virtual void ReadSavedGame(const SavedGame& game,
                             std::function<void(Status, std::vector<std::uint8_t>)> done) = 0;
  // Replaces the saved game's bytes as one unit: afterwards it holds the old or the new bytes,
  // never a mix.
  virtual void CommitSavedGame(const SavedGame& game, std::vector<std::uint8_t> bytes,
                               std::function<void(Status)> done) = 0;

  // The result of a report is not given back.
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId) = 0;
  // Shows the leaderboard screen, opened at that board.
  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;

  static std::optional<Platform> ParsePlatform(std::string_view name);  // "desktop", "android", "ios"
  static std::string_view PlatformName(Platform platform);

  // The process-wide service: LocalGameServices with its defaults until the app installs
  // another. Main thread only.
  static GameServices& Service();
  // Installs `service` (nullptr: back to the default) and hands back the one it replaces.
  static std::unique_ptr<GameServices> Install(std::unique_ptr<GameServices> service);
};

}  // namespace engine
