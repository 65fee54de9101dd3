/*
 * Decides each frame whether a hint is due, from the HUD's state, the aim setting and the taken
 * flags. Update is the only caller of Show and Hide, and showing_ carries the state from one frame
 * to the next.
 */
#include "match/hud/AimHint.h"

#include <string>

#include "economy/Settings.h"
#include "match/hud/HUD.h"
#include "services/GameManager.h"
#include "services/Localization.h"

namespace bocce {

bool& AimHint::TakenFlag(Way way) {
  static bool aim3D = false;
  static bool aim2D = false;
  return way == Way::Aim3D ? aim3D : aim2D;
}

bool AimHint::Taken(Way way) {
  return TakenFlag(way);
}

void AimHint::ResetForTesting() {
  TakenFlag(Way::Aim3D) = false;
  TakenFlag(Way::Aim2D) = false;
}

// The play layout is up only while the local player aims.
bool AimHint::Aiming() {
  const GameManager* gm = GameManager::Instance();
  return HUD::Instance() && HUD::Shown() == false && !(gm && gm->IsTutorial());
}

void AimHint::Update() {
  if (!Aiming()) {
    if (showing_) {
      // The end of aiming is what marks a hint taken; swapping or hiding it below does not.
      TakenFlag(*showing_) = true;
      Hide();
    }
    return;
  }
  const Way way = Settings::Data().Aim3DEnabled ? Way::Aim3D : Way::Aim2D;
  // An empty showing_ equals neither way, so the first aiming frame goes on to the checks below.
  if (showing_ == way)
    return;
  if (Taken(way)) {
    Hide();
    return;
  }
  Show(way);
}

void AimHint::Show(Way way) {
  showing_ = way;
  if (text) {
    const bool drag = way == Way::Aim3D;
    const auto key =
        drag ? Localization::Keys::BocceScene_HintDragToAim : Localization::Keys::BocceScene_HintTapToStop;
    text->SetText(Localization::GetString(key).value_or(drag ? "Drag on the court to aim"
                                                             : "Tap Throw to stop the marker"));
  }
  if (panel)
    panel->SetActive(true);
}

void AimHint::Hide() {
  showing_.reset();
  if (panel)
    panel->SetActive(false);
}

}  // namespace bocce
