#include "match/hud/KeyboardShortcuts.h"

#include "engine/core/Guard.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"

namespace bocce {
namespace {

// The play layout is up while the local player aims; in the spectator layout the play buttons
// slide away, and their toggles are not the player's to change.
bool PlayersTurn() {
  return HUD::Shown() == false;
}

}  // namespace

bool KeyboardShortcuts::Usable(const engine::Selectable* control) const {
  if (!control || !control->Owner().ActiveInHierarchy() || !control->Enabled() || !control->IsInteractable())
    return false;
  const engine::EventSystem* events = World().GetSystem<engine::EventSystem>();
  return !events || events->Navigator().OnScreen(control->Owner());
}

void KeyboardShortcuts::Start() {
  // The arrows are the aim's while the throw button can be pressed. Asked when a key needs it:
  // whether the button is on screen is a raycast through the whole UI.
  if (engine::EventSystem* events = World().GetSystem<engine::EventSystem>()) {
    events->Navigator().SetArrowsTakenQuery(engine::Guard(this, [](KeyboardShortcuts& shortcuts) {
      HUD* hud = HUD::Instance();
      return hud && shortcuts.Usable(hud->ButtonThrow());
    }));
  }
}

void KeyboardShortcuts::OnDestroy() {
  if (engine::EventSystem* events = World().GetSystem<engine::EventSystem>())
    events->Navigator().SetArrowsTakenQuery(nullptr);
}

void KeyboardShortcuts::Update() {
  const engine::Input* input = World().GetSystem<engine::Input>();
  HUD* hud = HUD::Instance();
  if (!input || input->TextInputActive() || !hud)
    return;
  engine::EventSystem* events = World().GetSystem<engine::EventSystem>();
  const bool focused = events && events->Navigator().Focused();
  if (input->GetKeyDown(engine::Key::Space) ||
      (!focused && (input->GetKeyDown(engine::Key::Return) || input->GetKeyDown(engine::Key::KeypadEnter)))) {
    Throw();
  }
  if (input->GetKeyDown(engine::Key::L))
    SwitchThrowKind();
  if (input->GetKeyDown(engine::Key::Alpha1))
    Flip(hud->ToggleFocusAim(), true);
  if (input->GetKeyDown(engine::Key::Alpha2))
    Flip(hud->ToggleSteadyAim(), true);
  if (input->GetKeyDown(engine::Key::Alpha3))
    Flip(hud->ToggleBackSpin(), true);
  if (input->GetKeyDown(engine::Key::V))
    Flip(hud->Toggle2DAim(), true);
  if (input->GetKeyDown(engine::Key::M))
    FlipMusic();
  if (input->GetKeyDown(engine::Key::Escape))
    LeaveFromClosedPause();
}

// The music switch sits in the pause panel: its key works whether the panel is open or not.
void KeyboardShortcuts::FlipMusic() {
  HUD* hud = HUD::Instance();
  engine::Toggle* music = hud ? hud->ToggleMuteMusic() : nullptr;
  if (!music || !music->Enabled() || !music->IsInteractable())
    return;
  music->SetIsOn(!music->IsOn());
}

// Escape asks whether to leave. With the pause panel open the exit button is on screen and the
// keyboard's way back presses it; with the panel closed the panel opens and its exit button is
// pressed here, so the question comes at once either way.
void KeyboardShortcuts::LeaveFromClosedPause() {
  HUD* hud = HUD::Instance();
  DropDownControl* pause = hud ? hud->DropDownPause() : nullptr;
  engine::Button* exit = hud ? hud->ButtonExit() : nullptr;
  if (!pause || !exit || !pause->dropDown || pause->dropDown->Owner().ActiveSelf() || !exit->Interactable())
    return;
  if (pause->button && !Usable(pause->button.Get()))
    return;
  pause->Show();
  exit->Click();
}

void KeyboardShortcuts::Throw() {
  HUD* hud = HUD::Instance();
  engine::Button* button = hud ? hud->ButtonThrow() : nullptr;
  if (Usable(button))
    button->Click();
}

void KeyboardShortcuts::Flip(engine::Toggle* toggle, bool onlyInTurn) {
  if ((onlyInTurn && !PlayersTurn()) || !Usable(toggle))
    return;
  toggle->SetIsOn(!toggle->IsOn());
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
