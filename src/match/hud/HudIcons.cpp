#include "match/hud/HudIcons.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/Text.h"
#include "services/GameIcons.h"
#include "services/GameTheme.h"

namespace bocce {

int HudIcons::Apply(engine::SceneObject& canvas) {
  using Icon = GameIcons::Icon;
  struct Entry {
    const char* control;
    Icon icon;
  };
  constexpr Entry kEntries[] = {
      {"ButtonThrow", Icon::Throw},       {"ToggleToss", Icon::Toss},
      {"ToggleLob", Icon::Lob},           {"Toggle2DAim", Icon::Aim2D},
      {"ToggleFocusAim", Icon::FocusAim}, {"ToggleSteadyAim", Icon::SteadyAim},
      {"ToggleBackSpin", Icon::Backspin}, {"ButtonExit", Icon::Exit},
      {"ButtonRestart", Icon::Restart},   {"ToggleMuteMusic", Icon::Music},
      {"ButtonReward", Icon::Video},      {"ButtonPlayAgain", Icon::Restart},
      {"ButtonExitMainMenu", Icon::Exit}, {"ButtonShare", Icon::Share},
  };
  int given = 0;
  for (const Entry& e : kEntries) {
    engine::SceneObject* control = engine::Extensions::FindObject(&canvas, e.control);
    if (!control || control->FindChild("Icon"))
      continue;
    // Every HUD control stands on a dark face or backing over the court: the icons are cream.
    GameIcons::Put(*control, e.icon).SetColor(GameTheme::kCream);
    ++given;
  }
  return given;
}

}  // namespace bocce
