#include "scenes/match/MatchScene.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/UiBuilder.h"
#include "match/Autoplay.h"
#include "match/MatchRecorder.h"
#include "match/ReplayDriver.h"
#include "match/CourtTemplate.h"
#include "match/MapTemplates.h"
#include "match/MatchPresentation.h"
#include "match/hud/AimingAidsBuilder.h"
#include "match/hud/BallPickerBuilder.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/CloseCallView.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/HudBuilder.h"
#include "match/hud/KeyboardShortcuts.h"
#include "match/hud/ListBalls.h"
#include "match/hud/MatchCameraBuilder.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelReward.h"
#include "scenes/tutorial/TutorialBuilder.h"
#include "services/AudioClips.h"
#include "services/AudioManager.h"

namespace bocce {

void MatchScene::Register(engine::Runtime& runtime) {
  MapTemplates::Register(runtime);
  BallPickerBuilder::RegisterRowTemplate(runtime);
  runtime.Scenes().Register(kName, &MatchScene::Build);
}

void MatchScene::Build(engine::Runtime& runtime) {
  runtime.AddSystem<engine::EventSystem>(runtime);
  const MatchCameraBuilder::Built cameras = MatchCameraBuilder::Build(runtime);

  engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(runtime, kCanvasName);
  engine::SceneObject& canvasObject = canvas.Owner();
  HUD& hud = HudBuilder::Build(canvasObject, cameras.windowCamera);
  if (engine::SceneObject* picker = engine::Extensions::FindObject(&canvasObject, HudBuilder::kSelectBallPanel)) {
    DropDownControl* dropDown = hud.DropDownSelectBall();
    BallPickerBuilder::Build(*picker, dropDown ? dropDown->button.Get() : nullptr);
  } else {
    engine::Log::Error("MatchScene: the HUD has no ball-set panel; no ball set can be chosen.");
  }
  // Over the HUD and under the panels, which cover the whole screen when they come up.
  AimingAidsBuilder::Build(runtime, canvasObject);
  // The tutorial's panels over the HUD, under the match's panels and the question box.
  TutorialSceneUI& tutorial = TutorialBuilder::BuildMatch(runtime, canvasObject, hud);
  CloseCallView::Build(runtime, canvasObject);
  const MatchPanelsBuilder::Built panels = MatchPanelsBuilder::Build(canvasObject);
  if (panels.panelMessage)
    TutorialBuilder::SetQuestionBox(tutorial, *panels.panelMessage);
  if (engine::Button* reward = hud.ButtonReward()) {
    if (auto* button = reward->Owner().GetComponent<ButtonReward>()) {
      button->panelReward = engine::Ref<PanelReward>(panels.panelReward);
      button->panelMessage = engine::Ref<PanelMessage>(panels.panelMessage);
    }
  }

  AudioClips::LoadInto(runtime.CreateObject("AudioManager").AddComponent<AudioManager>());
  runtime.CreateObject("MatchPresentation").AddComponent<MatchPresentation>();
  runtime.CreateObject("KeyboardShortcuts").AddComponent<KeyboardShortcuts>();
  if (Autoplay::Enabled()) runtime.CreateObject("Autoplay").AddComponent<Autoplay>();
  if (MatchRecorder::Playing()) runtime.CreateObject("ReplayDriver").AddComponent<ReplayDriver>();
}

}  // namespace bocce
