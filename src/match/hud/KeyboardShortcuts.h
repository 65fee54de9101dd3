#pragma once

#include "engine/core/Component.h"

namespace engine {
class Selectable;
class Toggle;
}  // namespace engine

namespace bocce {

// Keys for players at a desktop, pressing the match HUD's controls as a click would:
//   Space, Enter    the throw button (Enter only while no control has the keyboard focus: then
//                   Enter presses that control);
//   L               switches between lob and toss;
//   1, 2, 3         the focus-aim, steady-aim and backspin perks;
//   V               the 2D/3D aim toggle;   M  the music toggle (in the pause panel, open or not).
// While the throw button is on screen (the local player aims, no panel covers it) the arrows
// belong to the aim, and A and D move the ball (see Player); otherwise they move the keyboard
// focus over the HUD and its panels. Escape presses the exit button, or answers the panel in
// front of it, through the keyboard navigator (the buttons are marked KeyboardBack); with the
// pause panel closed it opens the panel and presses its exit button itself.
// A key does nothing while its control could not be clicked: hidden, covered, not interactable,
// or (for the throw kind and the perks) outside the local player's turn, when the play buttons
// are away. Nothing reacts while a text field takes the keyboard.
class KeyboardShortcuts : public engine::Component {
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool Usable(const engine::Selectable* control) const;
  void Throw();
  void SwitchThrowKind();
  void Flip(engine::Toggle* toggle, bool onlyInTurn);
  void FlipMusic();
  void LeaveFromClosedPause();
};

}  // namespace bocce
