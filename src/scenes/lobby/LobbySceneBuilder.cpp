#include "scenes/lobby/LobbySceneBuilder.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/lobby/LobbySceneUI.h"
#include "scenes/shared/SceneWidgets.h"

namespace bocce {

using engine::TextAnchor;
using engine::UiBuilder;
using Keys = Localization::Keys;
using W = SceneWidgets;
using Box = W::Box;

void LobbySceneBuilder::Register(engine::Runtime& runtime) {
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

LobbySceneUI& LobbySceneBuilder::Build(engine::Runtime& runtime) {
  engine::SceneObject& root = W::SceneCanvas(runtime, kCanvasName);
  LobbySceneUI& ui = runtime.CreateObject("LobbySceneUI").AddComponent<LobbySceneUI>();

  engine::SceneObject& global = UiBuilder::CreateRect(root, "PanelGlobal", Box::Fill()).Owner();
  engine::Text& progress =
      UiBuilder::CreateText(global, "TextMatchmakerProgress", W::Centred({0.0f, 40.0f}, {1000.0f, 300.0f}),
                            "", 40, TextAnchor::MiddleCenter, W::kLightInk);
  ui.textMatchmakerProgress = engine::Ref<engine::Text>(progress);
  ui.panelGlobal = engine::Ref<engine::SceneObject>(global);

  engine::SceneObject& local = UiBuilder::CreateRect(root, "PanelLocal", Box::Fill()).Owner();
  W::LocalizedText(local, "TextInstructions", W::AtTop({0.0f, -60.0f}, {1000.0f, 120.0f}),
                   Keys::LobbyScene_Local_Instructions, "", 30, TextAnchor::MiddleCenter, W::kLightInk);
  local.SetActive(false);
  ui.panelLocal = engine::Ref<engine::SceneObject>(local);

  engine::Button& exit = W::LocalizedButton(
      root, "ButtonExit", Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {24.0f, 24.0f}, {240.0f, 72.0f}},
      Keys::String_MainMenu, "Main menu");
  exit.Owner().AddComponent<engine::KeyboardBack>();
  const engine::Ref<LobbySceneUI> self(ui);
  exit.OnClick().Connect([self] {
    if (self)
      self->ExitToMainMenu();
  });
  W::AddSounds(runtime);
  return ui;
}

}  // namespace bocce
