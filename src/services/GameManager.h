#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Singleton.h"
#include "services/GameMode.h"

namespace bocce {

// What kind of game is being played, from the menu to the end of a match, and whether both sides
// have announced their ball sets in the match scene. Kept across scene loads.
class GameManager : public engine::Singleton<GameManager> {
 public:
  enum class Difficulty : std::int32_t { Easy = 0, Medium = 1, Hard = 2, Flawless = 3 };

  GameMode Mode() const { return mode_; }
  bool IsTutorial() const { return mode_ == GameMode::Tutorial; }
  // A second device takes part: on the local network or through the match-making service.
  bool IsMp() const { return mode_ == GameMode::Lan || mode_ == GameMode::Online; }
  bool IsGlobalMp() const { return mode_ == GameMode::Online; }
  bool IsFakeMp() const { return mode_ == GameMode::FakeOnline; }
  // The match is hosted in this process with no second device: single player, tutorial or the
  // computer shown as an online opponent.
  bool IsSingleDevice() const { return !IsMp(); }
  // The player is shown another person across the court, real (a second device) or not (the
  // computer shown as an online opponent); the other side must not wait for an advertisement.
  bool ShowsAnotherPlayer() const { return IsMp() || IsFakeMp(); }
  Difficulty DifficultyLevel() const { return difficultyLevel_; }
  bool ServerReady() const { return serverReady_; }
  bool ClientReady() const { return clientReady_; }

  // The name of the map template the match scene builds.
  const std::string& CurrentBocceMapTemplate() const { return currentBocceMapTemplate_; }
  void SetCurrentBocceMapTemplate(std::string templateName) {
    currentBocceMapTemplate_ = std::move(templateName);
  }

  // Mode operations; each replaces the mode.
  // Single player at the difficulty named exactly "Easy", "Medium", "Hard" or "Flawless".
  // Any other name still sets SinglePlayer but keeps the difficulty as it was, logs an error and
  // returns false: the caller must not go on to the lobby.
  bool StartSP(std::string_view difficulty);
  void StartLocalMP();
  void StartGlobalMP();
  // Against the computer shown as an online opponent, at Medium or Hard at random.
  void StartFakeMP();
  // The same with the uniform draw in [0, 1] given: Medium when 0.35 <= draw < 0.85, else Hard.
  void StartFakeMP(float draw);
  void StartTutorial();
  // Back to SinglePlayer from the tutorial; any other mode stays as it is.
  void StopTutorial();

  // Readiness. At most one action is pending; it runs each time the second flag turns true.
  void Reset();
  void SetServerReady();
  void SetClientReady();
  void DetectReadyToPlay(std::function<void()> readyToPlay);
  bool HasPendingReadyAction() const { return static_cast<bool>(readyToPlay_); }

  static std::optional<Difficulty> ParseDifficulty(std::string_view name);
  static std::string_view DifficultyName(Difficulty difficulty);

 private:
  void RunPendingAction();

  GameMode mode_ = GameMode::SinglePlayer;
  Difficulty difficultyLevel_ = Difficulty::Easy;
  std::string currentBocceMapTemplate_;
  bool serverReady_ = false;
  bool clientReady_ = false;
  std::function<void()> readyToPlay_;
};

}  // namespace bocce
