#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "services/BallOwner.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace bocce {

class PanelMessage;

// The match result, shown once when the match ends: won or lost, the points and coins earned
// (awarded and saved to the profile as the panel opens), play again for the host, and the way
// back to the main menu, which may first ask the player to rate the game.
//
// Built inactive; the match sets Winner and then activates it. The result is worked out on
// that first activation only.
class PanelEndOfGame : public engine::Component {
 public:
  BallOwner Winner() const { return winner_; }
  void SetWinner(BallOwner winner) { winner_ = winner; }

  // Asks whether the player wants to rate the game, at most once a day and never again once
  // answered Yes or No, then runs `finish` (at once when not asking).
  void RateGame(std::function<void()> finish);

  engine::Ref<PanelMessage> panelMessage;
  engine::Ref<engine::Text> text, textPoints, textCoins;
  engine::Ref<engine::Button> buttonPlayAgain, buttonExitMainMenu;

  void OnEnable() override;

 private:
  void ShowResult();
  engine::Routine SpeakResultAfterCoins(bool won);
  void ConnectButtons();
  void PlayAgain();
  void ExitMainMenu();

  BallOwner winner_ = BallOwner::None;
  bool resultShown_ = false;
};

}  // namespace bocce
