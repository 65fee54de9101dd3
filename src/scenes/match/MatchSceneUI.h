#pragma once

#include "engine/core/Ref.h"
#include "scenes/shared/SceneController.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace bocce {

class Aiminator;
class AudioManager;
class Autoplay;
class ButtonReward;
class CameraPlayStateController;
class CloseCallView;
class CountDown;
class HUD;
class KeyboardShortcuts;
class ListBalls;
class MatchPresentation;
class PanelEndOfGame;
class PanelMessage;
class PanelReward;
class PlayGroundAimLink;
class ReplayDriver;
class TutorialSceneUI;

// The controller of "BocceScene". The match itself is played by the players, the referee and the
// HUD; what belongs to the scene is the linking of what its builders made separately: the reward
// button of the HUD opens the reward and message panels built after it.
//
// Going back in a match is the player's: Escape presses the HUD's exit button, which asks first
// and then leaves the match on every device, so the scene adds no way back of its own.
class MatchSceneUI : public SceneController {
 public:
  // Set by the builder: the cameras,
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Camera> windowCamera;
  engine::Ref<engine::Camera> aimCamera;
  engine::Ref<CameraPlayStateController> cameraController;
  // the HUD and what the HUD's builder handed out,
  engine::Ref<HUD> hud;
  engine::Ref<engine::SceneObject> selectBallPanel;
  engine::Ref<ButtonReward> buttonReward;
  // the ball-set list in the HUD's drop-down panel, the aiming aids, the close-call view,
  engine::Ref<ListBalls> listBalls;
  engine::Ref<Aiminator> aiminator;
  engine::Ref<PlayGroundAimLink> aimLink;
  engine::Ref<engine::SceneObject> aim2D;
  engine::Ref<CloseCallView> closeCallView;
  // the match's panels,
  engine::Ref<CountDown> countDown;
  engine::Ref<PanelMessage> panelMessage;
  engine::Ref<PanelEndOfGame> panelEndOfGame;
  engine::Ref<PanelReward> panelReward;
  engine::Ref<engine::SceneObject> panelLoading;
  // the tutorial's script (idle outside tutorial mode),
  engine::Ref<TutorialSceneUI> tutorial;
  // and the scene's own objects; autoplay and replayDriver only when the run asks for them.
  engine::Ref<AudioManager> audioManager;
  engine::Ref<MatchPresentation> presentation;
  engine::Ref<KeyboardShortcuts> keyboardShortcuts;
  engine::Ref<Autoplay> autoplay;
  engine::Ref<ReplayDriver> replayDriver;

 protected:
  void OnBuilt() override;
  void OnBack() override {}
};

}  // namespace bocce
