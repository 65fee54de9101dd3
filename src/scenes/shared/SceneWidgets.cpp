#include "scenes/shared/SceneWidgets.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/hud/PanelPoints.h"
#include "scenes/shared/ButtonEarnCoins.h"
#include "services/AudioClips.h"
#include "services/AudioManager.h"
#include "services/SceneFader.h"

namespace bocce {

using engine::UiBuilder;

engine::SceneObject& SceneWidgets::SceneCanvas(engine::Runtime& runtime, const std::string& name,
                                               bool background) {
  runtime.AddSystem<engine::EventSystem>(runtime);
  engine::SceneObject& root = UiBuilder::CreateCanvas(runtime, name).Owner();
  if (background)
    UiBuilder::CreatePanel(root, "Background", Box::Fill(), kBackground);
  // Each menu scene comes in from black; the game's very first picture does not.
  SceneFader& fader = runtime.CreateObject("SceneFader").AddComponent<SceneFader>();
  fader.SetDuration(kFadeSeconds);
  return root;
}

void SceneWidgets::AddSounds(engine::Runtime& runtime) {
  AudioClips::LoadInto(runtime.CreateObject("AudioManager").AddComponent<AudioManager>());
}

SceneWidgets::Box SceneWidgets::AtTop(glm::vec2 position, glm::vec2 size) {
  return Box{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, position, size};
}

SceneWidgets::Box SceneWidgets::AtBottom(glm::vec2 position, glm::vec2 size) {
  return Box{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, position, size};
}

SceneWidgets::Box SceneWidgets::Centred(glm::vec2 position, glm::vec2 size) {
  return Box::At({0.5f, 0.5f}, position, size);
}

std::string SceneWidgets::Localized(Localization::Keys key, const std::string& fallback) {
  return Localization::GetString(key).value_or(fallback);
}

engine::Text& SceneWidgets::LocalizedText(engine::SceneObject& parent, const std::string& name,
                                          const Box& box, Localization::Keys key, const std::string& fallback,
                                          int fontSize, engine::TextAnchor alignment,
                                          const engine::Color& color) {
  engine::Text& text =
      UiBuilder::CreateText(parent, name, box, Localized(key, fallback), fontSize, alignment, color);
  text.Owner().AddComponent<Localization>().SetKey(std::string(Localization::KeyName(key)));
  return text;
}

engine::Button& SceneWidgets::LocalizedButton(engine::SceneObject& parent, const std::string& name,
                                              const Box& box, Localization::Keys key,
                                              const std::string& fallback, int fontSize) {
  engine::Button& button = UiBuilder::CreateButton(parent, name, box, Localized(key, fallback), fontSize);
  if (engine::SceneObject* label = button.Owner().FindChild("Text"))
    label->AddComponent<Localization>().SetKey(std::string(Localization::KeyName(key)));
  return button;
}

engine::SceneObject& SceneWidgets::FramedBox(engine::SceneObject& parent, const std::string& name,
                                             glm::vec2 position, glm::vec2 size) {
  engine::SceneObject& frame =
      UiBuilder::CreatePanel(parent, name, Centred(position, size + 2.0f * kFrameWidth),
                             UiBuilder::kAccentColor)
          .Owner();
  // On a short canvas (a large UI scale, a wide phone) the box shrinks to stay whole on screen.
  frame.AddComponent<engine::FitInParent>();
  return UiBuilder::CreatePanel(frame, "Box", Box::Fill(kFrameWidth), kBoxColor).Owner();
}

ButtonEarnCoins& SceneWidgets::BuildEarnCoins(engine::SceneObject& parent, glm::vec2 position) {
  const Box box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, position, {240.0f, kTouch}};
  engine::Image& outline = UiBuilder::CreatePanel(
      parent, "Outline",
      Box{box.anchorMin, box.anchorMax, box.pivot, box.position - glm::vec2(6.0f, 0.0f), box.size + 12.0f},
      engine::Color{1.0f, 0.85f, 0.2f, 0.0f});
  outline.SetRaycastTarget(false);
  engine::Button& button = LocalizedButton(parent, "ButtonEarnCoins", box,
                                           Localization::Keys::StoreScene_EarnCoins, "Earn coins", 28);
  engine::SceneObject& waiting =
      UiBuilder::CreatePanel(button.Owner(), "TimeBackground",
                             Box{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 30.0f}},
                             engine::Color{0.0f, 0.0f, 0.0f, 0.7f})
          .Owner();
  waiting.GetComponent<engine::Image>()->SetRaycastTarget(false);
  engine::Text& time = UiBuilder::CreateText(waiting, "TextTime", Box::Fill(), "", 22,
                                             engine::TextAnchor::MiddleCenter, kLightInk);
  time.SetRaycastTarget(false);
  waiting.SetActive(false);
  ButtonEarnCoins& earn = button.Owner().AddComponent<ButtonEarnCoins>();
  earn.outline = engine::Ref<engine::Image>(outline);
  earn.timeBackground = engine::Ref<engine::SceneObject>(waiting);
  earn.textTime = engine::Ref<engine::Text>(time);
  return earn;
}

PanelPoints& SceneWidgets::BuildPanelPoints(engine::SceneObject& parent) {
  engine::SceneObject& object =
      UiBuilder::CreatePanel(parent, "PanelPoints", Box::At({1.0f, 1.0f}, {-16.0f, -16.0f}, {340.0f, 64.0f}),
                             engine::Color{0.0f, 0.0f, 0.0f, 0.35f})
          .Owner();
  // Labels and numbers side by side: "Points 120   Coins 12".
  LocalizedText(object, "LabelPoints", Box::At({0.0f, 0.5f}, {12.0f, 0.0f}, {80.0f, 56.0f}),
                Localization::Keys::BocceScene_Points, "Points", 20, engine::TextAnchor::MiddleLeft,
                kLightInk);
  engine::Text& points =
      UiBuilder::CreateText(object, "TextPoints", Box::At({0.0f, 0.5f}, {92.0f, 0.0f}, {80.0f, 56.0f}), "0",
                            28, engine::TextAnchor::MiddleLeft, kLightInk);
  LocalizedText(object, "LabelCoins", Box::At({0.0f, 0.5f}, {180.0f, 0.0f}, {70.0f, 56.0f}),
                Localization::Keys::BocceScene_Coins, "Coins", 20, engine::TextAnchor::MiddleLeft, kLightInk);
  engine::Text& coins =
      UiBuilder::CreateText(object, "TextCoins", Box::At({0.0f, 0.5f}, {252.0f, 0.0f}, {80.0f, 56.0f}), "0",
                            28, engine::TextAnchor::MiddleLeft, kLightInk);
  PanelPoints& panel = object.AddComponent<PanelPoints>();
  panel.textPoints = engine::Ref<engine::Text>(points);
  panel.textCoins = engine::Ref<engine::Text>(coins);
  return panel;
}

}  // namespace bocce
