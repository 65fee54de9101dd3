#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "engine/core/Signal.h"
#include "match/Player.h"

namespace engine {
class Runtime;
class ScriptedInput;
}  // namespace engine

namespace bocce {

// `--autoplay` without `--match`: a player who goes through the menus with the mouse alone. It
// says no to the tutorial question, takes a daily bonus or skips an advertisement when one comes,
// presses single player and the --difficulty, taps the --map's entry and starts; the autoplayer
// plays the match; then it presses "Main menu" on the end-of-game panel, answers a rating
// question with "Later", and the run ends once the menu is back (exit 0). Every choice is a
// scripted tap on a control found by name. Each step has a time limit; a step that overruns ends
// the run with exit 1 and says which step it was.
class MenuAutoplay {
 public:
  // Game seconds a step may take (the match itself has its own, longer limit).
  static constexpr double kStepSeconds = 20.0;
  static constexpr double kMatchSeconds = 3600.0;
  // Game seconds the end-of-game panel stays up before "Main menu" is pressed.
  static constexpr double kEndLingerSeconds = 3.0;

  MenuAutoplay(const AppOptions& options, engine::Runtime& runtime, std::FILE* out);

  // After every frame: the exit code once the run is over.
  std::optional<int> AfterFrame();

 private:
  enum class Step { Menu, MapChoice, Match, Leaving, Done };

  bool Shown(const std::string& name) const;
  std::string Scene() const;
  void Enter(Step step);
  const char* StepName() const;

  const AppOptions& options_;
  engine::Runtime& runtime_;
  engine::ScriptedInput& script_;
  std::FILE* out_;
  Step step_ = Step::Menu;
  double stepStarted_ = 0.0;
  double menuSince_ = -1.0;
  bool decided_ = false;
  double decidedAt_ = 0.0;
  engine::ScopedConnection<const Player::RoundReport&> rounds_;
};

}  // namespace bocce
