/*
 * Lays out the scene shown after a lost connection and hands its changeable texts to the
 * controller. Register stores a function that runs Build when the scene is loaded. Build creates
 * the controller first, fills its three text references while making the widgets, connects the
 * button, and calls Built last, so the controller finds everything in place.
 */
#include "scenes/disconnected/DisconnectedSceneBuilder.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/disconnected/DisconnectedSceneUI.h"
#include "scenes/shared/SceneWidgets.h"
#include "services/AudioManager.h"

namespace bocce {

using engine::TextAnchor;
using Keys = Localization::Keys;
using W = SceneWidgets;

void DisconnectedSceneBuilder::Register(engine::Runtime& runtime) {
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

DisconnectedSceneUI& DisconnectedSceneBuilder::Build(engine::Runtime& runtime) {
  engine::SceneObject& root = W::SceneCanvas(runtime, kCanvasName);
  DisconnectedSceneUI& ui = runtime.CreateObject("DisconnectedSceneUI").AddComponent<DisconnectedSceneUI>();
  engine::SceneObject& box = W::FramedBox(root, "PanelDisconnected", {0.0f, 40.0f}, {900.0f, 420.0f});
  // The message is the controller's to change, so no localization key rewrites it later.
  ui.text = engine::Ref<engine::Text>(engine::UiBuilder::CreateText(
      box, "Text", W::AtTop({0.0f, -30.0f}, {840.0f, 140.0f}),
      W::Localized(Keys::DisconnectedScene_StillGetPoints, "You still get the points you earned:"), 36,
      TextAnchor::MiddleCenter, W::kInk));
  // Captions and figures share the x offsets -200 and 200, which keeps each number centred under
  // its label; move them together.
  W::LocalizedText(box, "LabelPoints", W::Centred({-200.0f, -20.0f}, {360.0f, 60.0f}),
                   Keys::BocceScene_Points, "Points", 32);
  W::LocalizedText(box, "LabelCoins", W::Centred({200.0f, -20.0f}, {360.0f, 60.0f}), Keys::BocceScene_Coins,
                   "Coins", 32);
  // The figures are plain texts: no localization key may overwrite them.
  ui.textPoints = engine::Ref<engine::Text>(
      engine::UiBuilder::CreateText(box, "TextPoints", W::Centred({-200.0f, -100.0f}, {360.0f, 90.0f}), "0",
                                    64, TextAnchor::MiddleCenter, W::kInk));
  ui.textCoins = engine::Ref<engine::Text>(
      engine::UiBuilder::CreateText(box, "TextCoins", W::Centred({200.0f, -100.0f}, {360.0f, 90.0f}), "0", 64,
                                    TextAnchor::MiddleCenter, W::kInk));
  engine::Button& exit =
      W::LocalizedButton(root, "ButtonMainMenu", W::AtBottom({0.0f, 50.0f}, {360.0f, 96.0f}),
                         Keys::String_MainMenu, "Main menu", 34);
  // The click handler lives on the button, not the controller, so it holds a Ref and tests it
  // before calling Back.
  const engine::Ref<DisconnectedSceneUI> self(ui);
  exit.OnClick().Connect([self] {
    // Without an audio manager the click is silent but still leaves the scene.
    if (AudioManager* audio = AudioManager::Instance())
      audio->PlayButtonClick();
    if (self)
      self->Back();
  });
  W::AddSounds(runtime);
  ui.Built();
  return ui;
}

}  // namespace bocce
