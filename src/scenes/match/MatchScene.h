#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class MatchSceneUI;

// Builds the match scene "BocceScene": the cameras (MatchCameraBuilder); the canvas "Canvas" with
// the HUD "HUD" (HudBuilder), the ball-set list "ListBalls" in the HUD's "PanelSelectBall", the
// 2D aim "Aim2D" over them, the tutorial's panels, the close-call view "PanelCloseCall", and the
// countdown "CountDown", "PanelEndOfGame", "PanelReward" and the question box "PanelMessage" on
// top; the 3D aim "Aiminator" and its link "AimingAids"; the sounds on "AudioManager", what turns
// ball events into pictures and sounds on "MatchPresentation", the keys on "KeyboardShortcuts",
// "Autoplay" and "ReplayDriver" when the run asks for them; and the controller on "MatchSceneUI".
// The map itself is built by the local player when the scene becomes active, from the map
// template the game chose, turned when the ends are swapped.
class MatchScene {
 public:
  static constexpr const char* kName = SceneNames::kMatch;
  static constexpr const char* kCanvasName = "Canvas";

  // Registers the scene, the map, court and ball templates and the picker's row template.
  static void Register(engine::Runtime& runtime);
  // Builds the scene's objects into the runtime (what loading the scene does).
  static MatchSceneUI& Build(engine::Runtime& runtime);

  MatchScene() = delete;
};

}  // namespace bocce
