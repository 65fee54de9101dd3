/*
 * Assembles the match scene from the parts other builders make and connects them through one
 * controller. Cameras come first because the HUD needs one of them, then the canvas layers from
 * back to front, then the objects without a place on the canvas, such as sounds and keyboard. The
 * controller is created near the end, receives the results as references and is told by Built that
 * they are complete. The order on the canvas matters: it decides what covers what.
 */
#include "scenes/match/MatchScene.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiBurst.h"
#include "match/Autoplay.h"
#include "match/CourtTemplate.h"
#include "match/MapTemplates.h"
#include "match/MatchPresentation.h"
#include "match/MatchRecorder.h"
#include "match/ReplayDriver.h"
#include "match/hud/Aiminator.h"
#include "match/hud/AimingAidsBuilder.h"
#include "match/hud/BallPickerBuilder.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/CameraPlayStateController.h"
#include "match/hud/CloseCallView.h"
#include "match/hud/CountDown.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/HudBuilder.h"
#include "match/hud/HudIcons.h"
#include "match/hud/KeyboardShortcuts.h"
#include "match/hud/ListBalls.h"
#include "match/hud/MatchCameraBuilder.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelEndOfGame.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelReward.h"
#include "match/hud/PlayGroundAimLink.h"
#include "match/hud/WinCelebration.h"
#include "scenes/match/MatchSceneUI.h"
#include "scenes/tutorial/TutorialBuilder.h"
#include "scenes/tutorial/TutorialSceneUI.h"
#include "services/AudioClips.h"
#include "services/AudioManager.h"

namespace bocce {

// Templates are registered along with the scene, so they are known by name before anything in a
// match asks for them.
void MatchScene::Register(engine::Runtime& runtime) {
  MapTemplates::Register(runtime);
  BallPickerBuilder::RegisterRowTemplate(runtime);
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

MatchSceneUI& MatchScene::Build(engine::Runtime& runtime) {
  // Buttons on the canvas get their presses through this system, so the scene adds it along with
  // its widgets.
  runtime.AddSystem<engine::EventSystem>(runtime);
  const MatchCameraBuilder::Built cameras = MatchCameraBuilder::Build(runtime);

  engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(runtime, kCanvasName);
  engine::SceneObject& canvasObject = canvas.Owner();
  const HudBuilder::Built hud = HudBuilder::Build(canvasObject, cameras.windowCamera);
  // Stays null when the HUD has no panel for it. The scene is still built in that case, with an
  // error logged, and the controller receives the null.
  ListBalls* listBalls = nullptr;
  if (hud.selectBallPanel) {
    // The picker is given the button that opens it, or null when the HUD has no drop-down.
    DropDownControl* dropDown = hud.hud->DropDownSelectBall();
    listBalls = &BallPickerBuilder::Build(*hud.selectBallPanel, dropDown ? dropDown->button.Get() : nullptr);
  } else {
    engine::Log::Error("MatchScene: the HUD has no ball-set panel; no ball set can be chosen.");
  }
  // Over the HUD and under the panels, which cover the whole screen when they come up.
  const AimingAidsBuilder::Built aims = AimingAidsBuilder::Build(runtime, canvasObject);
  // The tutorial's panels over the HUD, under the match's panels and the question box.
  TutorialSceneUI& tutorial = TutorialBuilder::BuildMatch(runtime, canvasObject, *hud.hud);
  CloseCallView& closeCall = CloseCallView::Build(runtime, canvasObject);
  const MatchPanelsBuilder::Built panels = MatchPanelsBuilder::Build(canvasObject);
  // Works on the canvas as a whole, so it waits until the HUD and the panels are under it.
  HudIcons::Apply(canvasObject);
  // The celebrations play over everything, and take no presses.
  engine::UiBurst& burst =
      engine::UiBuilder::CreateRect(canvasObject, "Celebration", engine::UiBuilder::Box::Fill())
          .Owner()
          .AddComponent<engine::UiBurst>();
  burst.Owner().AddComponent<WinCelebration>().burst = engine::Ref<engine::UiBurst>(burst);
  // The tutorial needs the question box, yet has to lie beneath it and so is built earlier. The
  // box is therefore handed over afterwards, if there is one.
  if (panels.panelMessage)
    TutorialBuilder::SetQuestionBox(tutorial, *panels.panelMessage);

  AudioManager& audio = runtime.CreateObject("AudioManager").AddComponent<AudioManager>();
  AudioClips::LoadInto(audio);
  MatchPresentation& presentation =
      runtime.CreateObject("MatchPresentation").AddComponent<MatchPresentation>();
  KeyboardShortcuts& shortcuts = runtime.CreateObject("KeyboardShortcuts").AddComponent<KeyboardShortcuts>();
  Autoplay* autoplay = nullptr;
  // This driver and the replay one exist only in runs that ask for them; in an ordinary run both
  // pointers stay null and are passed on as such.
  if (Autoplay::Enabled())
    autoplay = &runtime.CreateObject("Autoplay").AddComponent<Autoplay>();
  ReplayDriver* replay = nullptr;
  if (MatchRecorder::Playing())
    replay = &runtime.CreateObject("ReplayDriver").AddComponent<ReplayDriver>();

  // Created after the parts it refers to. A new part of the scene that the controller uses has to
  // be built above and assigned below, before Built.
  MatchSceneUI& ui = runtime.CreateObject("MatchSceneUI").AddComponent<MatchSceneUI>();
  ui.mainCamera = cameras.mainCamera;
  ui.windowCamera = cameras.windowCamera;
  ui.aimCamera = cameras.aimCamera;
  ui.cameraController = cameras.controller;
  ui.hud = hud.hud;
  ui.selectBallPanel = hud.selectBallPanel;
  ui.buttonReward = hud.buttonReward;
  ui.listBalls = listBalls;
  ui.aiminator = aims.aiminator;
  ui.aimLink = aims.link;
  ui.aim2D = aims.aim2D;
  ui.closeCallView = closeCall;
  ui.countDown = panels.countDown;
  ui.panelMessage = panels.panelMessage;
  ui.panelEndOfGame = panels.panelEndOfGame;
  ui.panelReward = panels.panelReward;
  ui.panelLoading = panels.panelLoading;
  ui.tutorial = tutorial;
  ui.audioManager = audio;
  ui.presentation = presentation;
  ui.keyboardShortcuts = shortcuts;
  ui.autoplay = autoplay;
  ui.replayDriver = replay;
  // Tells the controller that its references are set; anything assigned after this call would come
  // too late for work done in it.
  ui.Built();
  return ui;
}

}  // namespace bocce
