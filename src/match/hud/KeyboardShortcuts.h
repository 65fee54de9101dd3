#pragma once

#include "engine/core/Component.h"

namespace bocce {

// Keys for players at a desktop, pressing the match HUD's controls as a click would:
//   Escape          the exit button (asks whether to leave the match);
//   Space, Enter    the throw button;
//   L               switches between lob and toss.
// A key does nothing while its control could not be clicked: hidden, not interactable, or (for
// the throw kind) outside the local player's turn, when the play buttons are away. Nothing
// reacts while a text field takes the keyboard, nor while the exit question is already up.
class KeyboardShortcuts : public engine::Component {
 public:
  void Update() override;

 private:
  static void AskToExit();
  static void Throw();
  static void SwitchThrowKind();
};

}  // namespace bocce
