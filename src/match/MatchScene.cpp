/*
 * Registers the match scene and assembles it in code. Build works from the bottom up: event system
 * and cameras, then one canvas that carries the HUD, the aiming aids and the panels, and last the
 * objects for sound, presentation, shortcuts and autoplay. Later steps take what earlier ones
 * made, so the order matters.
 */
#include "match/MatchScene.h"

#include "economy/BallPickerBuilder.h"
#include "economy/ListBalls.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuilder.h"
#include "match/Autoplay.h"
#include "match/CourtTemplate.h"
#include "match/MapTemplates.h"
#include "match/MatchPresentation.h"
#include "scenes/AudioClips.h"
#include "scenes/AudioManager.h"
#include "ui/AimingAidsBuilder.h"
#include "ui/DropDownControl.h"
#include "ui/Extensions.h"
#include "ui/HUD.h"
#include "ui/HudBuilder.h"
#include "ui/KeyboardShortcuts.h"
#include "ui/MatchCameraBuilder.h"
#include "ui/MatchPanelsBuilder.h"

namespace bocce {

// Registers the templates along with the scene, but builds nothing: Build is handed over as a
// function to be called under kName.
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
  // The picker goes into a panel that the HUD builder made, found by name, so the HUD must exist
  // first. Without the panel the scene is still built and the error logged.
  if (engine::SceneObject* picker = Extensions::FindObject(&canvasObject, HudBuilder::kSelectBallPanel)) {
    DropDownControl* dropDown = hud.DropDownSelectBall();
    BallPickerBuilder::Build(*picker, dropDown ? dropDown->button.Get() : nullptr);
  } else {
    engine::Log::Error("MatchScene: the HUD has no ball-set panel; no ball set can be chosen.");
  }
  // Over the HUD and under the panels, which cover the whole screen when they come up.
  AimingAidsBuilder::Build(runtime, canvasObject);
  MatchPanelsBuilder::Build(canvasObject);

  AudioClips::LoadInto(runtime.CreateObject("AudioManager").AddComponent<AudioManager>());
  runtime.CreateObject("MatchPresentation").AddComponent<MatchPresentation>();
  runtime.CreateObject("KeyboardShortcuts").AddComponent<KeyboardShortcuts>();
  // The object exists only when autoplay is enabled, so an ordinary match carries no trace of it.
  if (Autoplay::Enabled()) runtime.CreateObject("Autoplay").AddComponent<Autoplay>();
}

}  // namespace bocce
