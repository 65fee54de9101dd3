#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/services/GameServices.h"

namespace engine {

// Game services kept on this machine. Sign-in is the desktop user (id and name from the
// system's account); saved games are files in a "cloud" folder, which the player may point at a
// synced folder; the leaderboard is a file there too. Answers come through MainThread after
// `latencyFrames` frames; each operation can be made to fail, for tests.
//
// Files in the cloud folder:
//   <name>.savedgame  the saved game's bytes, replaced atomically on commit;
//   leaderboard.txt   one line per board and user: "<board>\t<user>\t<best score>".
class LocalGameServices final : public GameServices {
 public:
  struct Options {
    Platform platform = Platform::Desktop;
    // Empty: "cloud" in the data directory as it is when an operation runs.
    std::filesystem::path cloudDir;
    // Empty: the account's name from the system.
    std::string userName;
    int latencyFrames = 0;
  };
  // Operations that can be made to fail.
  enum class Operation { Authenticate, Open, Read, Commit };

  LocalGameServices();
  explicit LocalGameServices(Options options);

  Platform GetPlatform() const override { return options_.platform; }
  void Activate() override;
  void Authenticate(std::function<void(bool success)> done) override;
  bool Authenticated() const override { return authenticated_; }
  std::string LocalUserId() const override;
  std::string LocalUserName() const override;
  void OpenSavedGame(const std::string& name,
                     std::function<void(Status, std::optional<SavedGame>)> done) override;
  void ReadSavedGame(const SavedGame& game,
                     std::function<void(Status, std::vector<std::uint8_t>)> done) override;
  void CommitSavedGame(const SavedGame& game, std::vector<std::uint8_t> bytes,
                       std::function<void(Status)> done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  void SetFailing(Operation operation, bool failing);
  void SetLatencyFrames(int frames) { options_.latencyFrames = frames; }
  std::filesystem::path CloudDir() const;
  // The file of a saved game; names other than letters, digits, '-' and '_' are refused (empty).
  std::filesystem::path SavedGameFile(const std::string& name) const;
  // The best score of this user on that board, if any was reported.
  std::optional<std::int64_t> BestScore(const std::string& leaderboardId) const;
  bool Activated() const { return activated_; }

 private:
  bool Failing(Operation operation) const;
  void Deliver(std::function<void()> answer);

  Options options_;
  bool activated_ = false;
  bool authenticated_ = false;
  unsigned failing_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
