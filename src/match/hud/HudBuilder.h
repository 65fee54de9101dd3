#pragma once

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace bocce {

class AimHint;
class ButtonReward;
class HUD;

// Builds the match HUD in code as the object "HUD" under the match scene's canvas, laid out for
// a phone in landscape and for thumbs: one compact bar in the top centre with both sides' names,
// colours, balls left and scores (the round's provisional score below each score, the aiming
// countdown between the halves); the throw button, the 2D-aim switch and the throw's kind
// ("PlayButtons") at the bottom right; the perks ("PlayPerks") at the left above the 2D aim's
// widget; the pause button in the top-left corner, whose panel "PanelPause" holds restart, exit
// and the music switch; the reward button in the top-right corner; the ball-set drop-down below
// the pause button, the skip-intro button at the bottom centre; a rounded frame that follows the
// camera window; the first aims' hint "AimHint" under the top bar.
//
// Everything is built active except the provisional-score panels (shown once a side has points),
// the skip-intro button (shown by the match set-up for a new match), the pause panel and the
// drop-down's panel (closed) and the hint. The HUD wakes with the tree and starts on the next
// frame. The window camera belongs to the scene's camera rig and may be null.
class HudBuilder {
 public:
  HudBuilder() = delete;

  // What the scene links to the HUD after building it; never null.
  struct Built {
    HUD* hud;
    // The drop-down's panel "PanelSelectBall", where the ball-set list goes.
    engine::SceneObject* selectBallPanel;
    // On "ButtonReward"; its panels are the scene's to give.
    ButtonReward* buttonReward;
    // The first aims' hint, on the HUD's object.
    AimHint* aimHint;
  };

  // The name of the drop-down's panel, where the ball-set list goes.
  static constexpr const char* kSelectBallPanel = "PanelSelectBall";

  static Built Build(engine::SceneObject& canvasObject, engine::Camera* windowCamera);
};

}  // namespace bocce
