#include "match/hud/KeyboardShortcuts.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "match/Player.h"
#include "match/hud/HUD.h"
#include "match/hud/PanelMessage.h"

namespace bocce {
namespace {

bool Usable(const engine::Selectable* control) {
  return control && control->Owner().ActiveInHierarchy() && control->Enabled() && control->IsInteractable();
}

// The play layout is up while the local player aims; in the spectator layout the play buttons
// slide away, and their toggles are not the player's to change.
bool PlayersTurn() {
  return HUD::Shown() == false;
}

}  // namespace

void KeyboardShortcuts::Update() {
  const engine::Input* input = World().GetSystem<engine::Input>();
  if (!input || input->TextInputActive())
    return;
  if (input->GetKeyDown(engine::Key::Escape))
    AskToExit();
  if (input->GetKeyDown(engine::Key::Space) || input->GetKeyDown(engine::Key::Return) ||
      input->GetKeyDown(engine::Key::KeypadEnter)) {
    Throw();
  }
  if (input->GetKeyDown(engine::Key::L))
    SwitchThrowKind();
}

void KeyboardShortcuts::AskToExit() {
  const PanelMessage* question = Player::MessagePanel();
  if (question && question->IsShown())
    return;
  HUD* hud = HUD::Instance();
  engine::Button* exit = hud ? hud->ButtonExit() : nullptr;
  if (Usable(exit))
    exit->Click();
}

void KeyboardShortcuts::Throw() {
  HUD* hud = HUD::Instance();
  engine::Button* button = hud ? hud->ButtonThrow() : nullptr;
  if (Usable(button))
    button->Click();
}

// Lob and toss are a group that keeps one of them on: lob on means toss is chosen to turn it off.
void KeyboardShortcuts::SwitchThrowKind() {
  HUD* hud = HUD::Instance();
  if (!hud || !PlayersTurn())
    return;
  engine::Toggle* lob = hud->ToggleLob();
  if (!Usable(lob))
    return;
  if (!lob->IsOn()) {
    lob->SetIsOn(true);
    return;
  }
  engine::Toggle* toss = hud->ToggleToss();
  if (Usable(toss)) {
    toss->SetIsOn(true);
  } else {
    lob->SetIsOn(false);
  }
}

}  // namespace bocce
