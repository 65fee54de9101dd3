/*
 * Builds the shared parts of the menu scenes on top of UiBuilder, with the game's colours, fonts
 * and icons applied. SceneCanvas comes first, because it installs the theme and makes the root
 * that the other builders hang their objects under. The larger builders reuse the small ones, as
 * the earn-coins button does with IconButton and LocalizedButton. They create the objects, add the
 * components that drive them and link the two by Ref; panels built elsewhere are left for the
 * caller to link.
 */
#include "scenes/shared/SceneWidgets.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/Image.h"
#include "engine/ui/PopOnChange.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBurst.h"
#include "match/hud/PanelPoints.h"
#include "scenes/shared/ButtonEarnCoins.h"
#include "scenes/shared/CoinsFlyIn.h"
#include "services/AudioClips.h"
#include "services/AudioManager.h"
#include "services/SceneFader.h"

namespace bocce {

using engine::UiBuilder;

engine::SceneObject& SceneWidgets::SceneCanvas(engine::Runtime& runtime, const std::string& name,
                                               bool background) {
  // The theme goes in before the first widget is made, since the builders take their colours and
  // fonts from it.
  GameTheme::Install();
  runtime.AddSystem<engine::EventSystem>(runtime);
  engine::SceneObject& root = UiBuilder::CreateCanvas(runtime, name).Owner();
  if (background) {
    // The night court: deep pine at the bottom, lighter toward the top.
    engine::Image& back = UiBuilder::CreatePanel(root, "Background", Box::Fill(), GameTheme::kDeepPine);
    // The background fills the whole canvas, so it gets square corners; rounded ones would let the
    // clear colour show at the screen's corners.
    back.SetRounded(0.0f, 0);
    back.SetGradient(0.12f);
  }
  // Each menu scene comes in from black; the game's very first picture does not.
  SceneFader& fader = runtime.CreateObject("SceneFader").AddComponent<SceneFader>();
  fader.SetDuration(kFadeSeconds);
  return root;
}

void SceneWidgets::AddSounds(engine::Runtime& runtime) {
  AudioClips::LoadInto(runtime.CreateObject("AudioManager").AddComponent<AudioManager>());
}

// Anchor and pivot are both the parent's top centre, and y grows upward, so a negative y moves the
// box down: with y at -20 its top edge lies 20 units below the parent's.
SceneWidgets::Box SceneWidgets::AtTop(glm::vec2 position, glm::vec2 size) {
  return Box{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, position, size};
}

// The mirror of AtTop: the pivot is the bottom centre, so a positive y lifts the box by that much
// from the parent's lower edge.
SceneWidgets::Box SceneWidgets::AtBottom(glm::vec2 position, glm::vec2 size) {
  return Box{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, position, size};
}

SceneWidgets::Box SceneWidgets::Centred(glm::vec2 position, glm::vec2 size) {
  return Box::At({0.5f, 0.5f}, position, size);
}

std::string SceneWidgets::Localized(Localization::Keys key, const std::string& fallback) {
  return Localization::GetString(key).value_or(fallback);
}

// The words are looked up once here, so the text is not blank at first. The Localization component
// then gets the key by name, which ties the text to its entry in the tables.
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
  // The words belong to the button's child "Text", so the component goes there and not on the
  // button. If there is no such child, the button keeps the words it was created with.
  if (engine::SceneObject* label = button.Owner().FindChild("Text"))
    label->AddComponent<Localization>().SetKey(std::string(Localization::KeyName(key)));
  return button;
}

engine::Button& SceneWidgets::IconButton(engine::SceneObject& parent, const std::string& name, const Box& box,
                                         Localization::Keys key, const std::string& fallback,
                                         GameIcons::Icon icon, int fontSize) {
  engine::Button& button = LocalizedButton(parent, name, box, key, fallback, fontSize);
  GameIcons::Put(button.Owner(), icon);
  return button;
}

// Call it once the button has its icon: the colours are set on the parts present now, and an icon
// added later keeps its own. A button without an icon is fine, as a missing part is skipped. The
// icon is recoloured like the label because it is a glyph in a Text.
void SceneWidgets::MakeSecondary(engine::Button& button) {
  const engine::UiTheme& theme = GameTheme::Get();
  if (auto* face = button.Owner().GetComponent<engine::Image>())
    face->SetColor(theme.surface.fill);
  for (const char* part : {"Text", "Icon"}) {
    if (engine::SceneObject* child = button.Owner().FindChild(part))
      child->GetComponent<engine::Text>()->SetColor(theme.surface.onFill);
  }
}

engine::SceneObject& SceneWidgets::Logo(engine::SceneObject& parent, const Box& box, int fontSize) {
  const engine::UiTheme& theme = GameTheme::Get();
  engine::SceneObject& logo = UiBuilder::CreateRect(parent, "Title", box).Owner();
  // The shadow's offset grows with the letters: at font size 100 it falls 6 units down and 3.6 to
  // the right.
  const float drop = static_cast<float>(fontSize) * 0.06f;
  // Created before the face, so it is drawn beneath it.
  engine::Text& shadow = UiBuilder::CreateText(logo, "LogoShadow", Box::Fill(), "Bocce", fontSize,
                                               engine::TextAnchor::MiddleCenter, Srgb(0x0B1A14, 0.55f));
  shadow.GetRectTransform()->SetAnchoredPosition({drop * 0.6f, -drop});
  engine::Text& face = UiBuilder::CreateText(logo, "LogoText", Box::Fill(), "Bocce", fontSize,
                                             engine::TextAnchor::MiddleCenter, theme.accent.fill);
  for (engine::Text* t : {&shadow, &face}) {
    t->SetFont(theme.DisplayFont());
    t->SetRaycastTarget(false);
    // The title may run past its box, so a large font on a narrow box is not wrapped.
    t->SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
  }
  return logo;
}

engine::SceneObject& SceneWidgets::FramedBox(engine::SceneObject& parent, const std::string& name,
                                             glm::vec2 position, glm::vec2 size) {
  // A cream dialog card on a deep shadow; its "Box" is where the content goes.
  const engine::UiTheme& theme = GameTheme::Get();
  // The frame is made larger by its border on both sides, so the inner box keeps the size asked
  // for: 600 x 400 gives a frame of 608 x 408, and the inset of 4 brings "Box" back to 600 x 400.
  engine::SceneObject& frame =
      UiBuilder::CreateCard(parent, name, Centred(position, size + 2.0f * kFrameWidth), kBoxColor,
                            theme.radiusLarge, 3)
          .Owner();
  // On a short canvas (a large UI scale, a wide phone) the box shrinks to stay whole on screen.
  frame.AddComponent<engine::FitInParent>();
  // Clear, so the card shows through; content placed in it stays off the border and shrinks with
  // the frame.
  return UiBuilder::CreatePanel(frame, "Box", Box::Fill(kFrameWidth), engine::Color::Clear()).Owner();
}

ButtonEarnCoins& SceneWidgets::BuildEarnCoins(engine::SceneObject& parent, glm::vec2 position) {
  const Box box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, position, {240.0f, kTouch}};
  // Built before the button to lie behind it. It is 12 units larger each way; the pivot is the
  // left middle, so the shift of 6 to the left leaves a rim of 6 units on all four sides. Its
  // alpha starts at zero, and ButtonEarnCoins::Update pulses it.
  engine::Image& outline = UiBuilder::CreatePanel(
      parent, "Outline",
      Box{box.anchorMin, box.anchorMax, box.pivot, box.position - glm::vec2(6.0f, 0.0f), box.size + 12.0f},
      engine::Color{1.0f, 0.85f, 0.2f, 0.0f});
  outline.SetRounded(GameTheme::Get().radiusMedium + 6.0f, 0);
  outline.SetRaycastTarget(false);
  engine::Button& button =
      IconButton(parent, "ButtonEarnCoins", box, Localization::Keys::StoreScene_EarnCoins, "Earn coins",
                 GameIcons::Icon::Video, 26);
  // Anchored along the button's bottom edge with a width of zero added, so it is as wide as the
  // button; its pivot is its own top, so its 30 units extend down from that edge.
  engine::SceneObject& waiting =
      UiBuilder::CreatePanel(button.Owner(), "TimeBackground",
                             Box{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 30.0f}},
                             engine::Color{0.0f, 0.0f, 0.0f, 0.7f})
          .Owner();
  // The strip and its text are children that only show the time, so they must not take the
  // pointer.
  waiting.GetComponent<engine::Image>()->SetRaycastTarget(false);
  engine::Text& time = UiBuilder::CreateText(waiting, "TextTime", Box::Fill(), "", 22,
                                             engine::TextAnchor::MiddleCenter, kLightInk);
  time.SetRaycastTarget(false);
  waiting.SetActive(false);
  // Must sit on the button's own object, because ButtonEarnCoins looks for its Button there.
  ButtonEarnCoins& earn = button.Owner().AddComponent<ButtonEarnCoins>();
  earn.outline = engine::Ref<engine::Image>(outline);
  earn.timeBackground = engine::Ref<engine::SceneObject>(waiting);
  earn.textTime = engine::Ref<engine::Text>(time);
  return earn;
}

PanelPoints& SceneWidgets::BuildPanelPoints(engine::SceneObject& parent) {
  const engine::UiTheme& theme = GameTheme::Get();
  // The corner radius of 32 is half the height of 64, which rounds the ends fully.
  engine::Image& pill =
      UiBuilder::CreateCard(parent, "PanelPoints", Box::At({1.0f, 1.0f}, {-16.0f, -16.0f}, kPointsSize),
                            GameTheme::kDeepPine, 32.0f, 2);
  engine::SceneObject& object = pill.Owner();
  // Each counter: its icon, its number in the display face, its word under the number; the two
  // side by side in kPointsSize.
  const auto counter = [&](const char* icon, const char* label, const char* value, float x,
                           GameIcons::Icon glyph, Localization::Keys key, const std::string& fallback,
                           const engine::Color& tint) -> engine::Text& {
    // All parts are placed from x: the icon takes 44 units and the words start at x + 46 with a
    // width of 112. The points at x = 10 thus end at 168, and the coins at x = 176 end at 334,
    // inside the strip's 340. A wider column needs a wider kPointsSize.
    engine::Text& mark =
        UiBuilder::CreateText(object, icon, Box::At({0.0f, 0.5f}, {x, 0.0f}, {44.0f, 44.0f}),
                              GameIcons::Utf8(glyph), 36, engine::TextAnchor::MiddleCenter, tint);
    mark.SetFont(theme.IconFont());
    mark.SetRaycastTarget(false);
    LocalizedText(object, label, Box::At({0.0f, 0.0f}, {x + 46.0f, 4.0f}, {112.0f, 22.0f}), key, fallback, 16,
                  engine::TextAnchor::LowerLeft, kLightInk);
    // The "0" only holds the place until the number is first set.
    engine::Text& number =
        UiBuilder::CreateText(object, value, Box::At({0.0f, 1.0f}, {x + 46.0f, -4.0f}, {112.0f, 36.0f}), "0",
                              30, engine::TextAnchor::UpperLeft, kLightInk);
    number.SetFont(theme.DisplayFont());
    return number;
  };
  engine::Text& points = counter("IconPoints", "LabelPoints", "TextPoints", 10.0f, GameIcons::Icon::Points,
                                 Localization::Keys::BocceScene_Points, "Points", theme.accent.fill);
  engine::Text& coins = counter("IconCoins", "LabelCoins", "TextCoins", 176.0f, GameIcons::Icon::Coins,
                                Localization::Keys::BocceScene_Coins, "Coins", theme.accent.fill);
  for (engine::Text* number : {&points, &coins})
    number->Owner().AddComponent<engine::PopOnChange>();
  // Coins paid fly into the counter, over everything built before the panel.
  engine::UiBurst& burst =
      UiBuilder::CreateRect(parent, "CoinBurst", Box::Fill()).Owner().AddComponent<engine::UiBurst>();
  CoinsFlyIn& fly = burst.Owner().AddComponent<CoinsFlyIn>();
  // The coins fly to the number itself, not to the icon beside it. Both references are needed, as
  // CoinsFlyIn draws nothing when one is missing.
  fly.target = engine::Ref<engine::Text>(coins);
  fly.burst = engine::Ref<engine::UiBurst>(burst);
  // Added last, when both numbers exist for it to refer to; the caller gets this component to link
  // wherever the totals must be refreshed.
  PanelPoints& panel = object.AddComponent<PanelPoints>();
  panel.textPoints = engine::Ref<engine::Text>(points);
  panel.textCoins = engine::Ref<engine::Text>(coins);
  return panel;
}

}  // namespace bocce
