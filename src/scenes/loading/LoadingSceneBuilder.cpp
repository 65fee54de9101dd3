/*
 * Builds the loading screen: a logo above a slider that serves as a progress bar. Build gives the
 * controller its slider before calling Built, so the bar is available from then on.
 */
#include "scenes/loading/LoadingSceneBuilder.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/loading/LoadingSceneUI.h"
#include "scenes/shared/SceneWidgets.h"

namespace bocce {

using engine::UiBuilder;
using W = SceneWidgets;

void LoadingSceneBuilder::Register(engine::Runtime& runtime) {
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

LoadingSceneUI& LoadingSceneBuilder::Build(engine::Runtime& runtime) {
  engine::SceneObject& root = W::SceneCanvas(runtime, kCanvasName);
  W::Logo(root, W::Centred({0.0f, 90.0f}, {900.0f, 200.0f}), GameTheme::Get().typeDisplay);
  engine::Slider& slider =
      UiBuilder::CreateSlider(root, kSlider, W::AtBottom({0.0f, 120.0f}, {760.0f, 36.0f}));
  // The bar shows progress; it is not a control.
  slider.SetInteractable(false);
  // The handle is looked up by its object name, so a slider without that child simply keeps its
  // look. Hiding it leaves a plain bar with nothing to grab.
  if (engine::SceneObject* handle = slider.Owner().FindChild("Handle Slide Area"))
    handle->SetActive(false);
  LoadingSceneUI& ui = runtime.CreateObject("LoadingSceneUI").AddComponent<LoadingSceneUI>();
  ui.slider = engine::Ref<engine::Slider>(slider);
  ui.Built();
  return ui;
}

}  // namespace bocce
