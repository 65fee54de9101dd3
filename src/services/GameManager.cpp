/*
 * Keeps the game mode, the difficulty and a two-sided ready check. The Start methods change only
 * the mode and, where it applies, the difficulty. The ready flags may be set in either order;
 * whichever comes second runs the action stored by DetectReadyToPlay.
 */
#include "services/GameManager.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace bocce {
namespace {

constexpr std::array<GameManager::Difficulty, 4> kDifficulties{
    GameManager::Difficulty::Easy, GameManager::Difficulty::Medium, GameManager::Difficulty::Hard,
    GameManager::Difficulty::Flawless};

}  // namespace

// Compares with DifficultyName, so the spellings stand in one place; case and spaces must match
// exactly.
std::optional<GameManager::Difficulty> GameManager::ParseDifficulty(std::string_view name) {
  for (Difficulty d : kDifficulties) {
    if (DifficultyName(d) == name)
      return d;
  }
  return std::nullopt;
}

std::string_view GameManager::DifficultyName(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::Easy:
      return "Easy";
    case Difficulty::Medium:
      return "Medium";
    case Difficulty::Hard:
      return "Hard";
    case Difficulty::Flawless:
      return "Flawless";
  }
  // Reached only by a value outside the enumeration.
  return "Easy";
}

bool GameManager::StartSP(std::string_view difficulty) {
  mode_ = GameMode::SinglePlayer;
  const auto parsed = ParseDifficulty(difficulty);
  if (!parsed) {
    engine::Log::Error("GameManager: unknown difficulty '" + std::string(difficulty) +
                       "'; expected Easy, Medium, Hard or Flawless.");
    return false;
  }
  difficultyLevel_ = *parsed;
  return true;
}

void GameManager::StartLocalMP() {
  mode_ = GameMode::Lan;
}

void GameManager::StartGlobalMP() {
  mode_ = GameMode::Online;
}

void GameManager::StartFakeMP() {
  StartFakeMP(engine::Random::Value());
}

void GameManager::StartFakeMP(float draw) {
  mode_ = GameMode::FakeOnline;
  // Picked by position in the list of difficulties: 1 (Medium) or 2 (Hard), one half each.
  const std::size_t index = (draw >= 0.35f && draw < 0.85f) ? 1 : 2;
  difficultyLevel_ = kDifficulties[index];
}

void GameManager::StartTutorial() {
  mode_ = GameMode::Tutorial;
}

void GameManager::StopTutorial() {
  if (mode_ == GameMode::Tutorial)
    mode_ = GameMode::SinglePlayer;
}

// Clears the flags but keeps the stored action, so it can run for the next pair.
void GameManager::Reset() {
  serverReady_ = false;
  clientReady_ = false;
}

void GameManager::SetServerReady() {
  const bool was = serverReady_;
  serverReady_ = true;
  // `was` keeps a repeated announcement from running the action again: server, client, server runs
  // it once.
  if (!was && clientReady_)
    RunPendingAction();
}

void GameManager::SetClientReady() {
  const bool was = clientReady_;
  clientReady_ = true;
  if (!was && serverReady_)
    RunPendingAction();
}

void GameManager::DetectReadyToPlay(std::function<void()> readyToPlay) {
  // With both sides ready the action runs at once and is not stored, so after Reset it will not
  // run again; an action stored earlier stays in place.
  if (serverReady_ && clientReady_) {
    if (readyToPlay)
      readyToPlay();
    return;
  }
  // Replaces any action stored before; an empty function clears it.
  readyToPlay_ = std::move(readyToPlay);
}

void GameManager::RunPendingAction() {
  if (!readyToPlay_)
    return;
  // The action stays stored: after Reset() the next pair of flags runs it again. Run a copy, so
  // that an action which registers a new one does not destroy itself while running.
  auto action = readyToPlay_;
  action();
}

}  // namespace bocce
