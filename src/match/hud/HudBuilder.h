#pragma once

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace bocce {

class ButtonReward;
class HUD;

// Builds the match HUD in code as the object "HUD" under the match scene's canvas, laid out for
// a phone in landscape (a 1280x720 canvas): the name panels in the top corners with the balls
// left and the round's provisional score below them, the play buttons at the bottom right, the
// small match buttons at the top centre, the ball-set drop-down below them and the skip-intro
// button at the bottom centre.
//
// Everything is built active except the provisional-score panels (shown once a side has points),
// the skip-intro button (shown by the match set-up for a new match) and the drop-down's panel
// (closed). The HUD wakes with the tree and starts on the next frame. The window camera belongs
// to the scene's camera rig and may be null.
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
  };

  // The name of the drop-down's panel, where the ball-set list goes.
  static constexpr const char* kSelectBallPanel = "PanelSelectBall";

  static Built Build(engine::SceneObject& canvasObject, engine::Camera* windowCamera);
};

}  // namespace bocce
