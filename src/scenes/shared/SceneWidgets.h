#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiBuilder.h"
#include "services/GameIcons.h"
#include "services/GameTheme.h"
#include "services/Localization.h"

namespace engine {
class Button;
class Runtime;
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

class ButtonEarnCoins;
class PanelPoints;

// The pieces the menu scenes are made of, in one look: texts and buttons that take their words
// from the localization tables (the fallback shows until the table is read, and where a language
// lacks the key), framed boxes, and the points and coins display.
class SceneWidgets {
 public:
  using Box = engine::UiBuilder::Box;

  SceneWidgets() = delete;

  // The theme's colours (GameTheme) under the names the scenes use.
  static constexpr engine::Color kBackground = GameTheme::kPine;
  static constexpr engine::Color kBoxColor = GameTheme::kCard;
  static constexpr engine::Color kInk = GameTheme::kInk;
  static constexpr engine::Color kLightInk = GameTheme::kCream;
  static constexpr engine::Color kBackdrop = Srgb(0x0B1A14, 0.72f);
  static constexpr float kFrameWidth = 4.0f;
  // Canvas units of the smallest side of a control: 48 dp on a 1280x720 phone at 100 % are 85 px,
  // which are 85 units there.
  static constexpr float kTouch = 88.0f;
  // The points and coins at the top right: narrow enough to stay clear of the menu's tools (the
  // settings and the earn-coins button, 496 units from the left) on a canvas 853 units wide
  // (1280x720 at 150 %).
  static constexpr glm::vec2 kPointsSize{340.0f, 64.0f};
  // How long a menu scene takes to come in from black.
  static constexpr float kFadeSeconds = 0.4f;

  // The start of every menu scene: the event system, the root canvas `name` (1280x720 reference),
  // its full-screen "Background" and the scene's fader; returns the canvas's object.
  // Without `background` the canvas is clear, for a scene that draws a 3D stage behind its UI.
  static engine::SceneObject& SceneCanvas(engine::Runtime& runtime, const std::string& name,
                                          bool background = true);
  // The scene's "AudioManager" with the game's clips (clicks, coins).
  static void AddSounds(engine::Runtime& runtime);

  static Box AtTop(glm::vec2 position, glm::vec2 size);
  static Box AtBottom(glm::vec2 position, glm::vec2 size);
  static Box Centred(glm::vec2 position, glm::vec2 size);

  static engine::Text& LocalizedText(engine::SceneObject& parent, const std::string& name, const Box& box,
                                     Localization::Keys key, const std::string& fallback, int fontSize,
                                     engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                                     const engine::Color& color = kInk);
  static engine::Button& LocalizedButton(engine::SceneObject& parent, const std::string& name, const Box& box,
                                         Localization::Keys key, const std::string& fallback,
                                         int fontSize = 28);
  // A localized button with an icon beside its label.
  static engine::Button& IconButton(engine::SceneObject& parent, const std::string& name, const Box& box,
                                    Localization::Keys key, const std::string& fallback, GameIcons::Icon icon,
                                    int fontSize = 28);
  // Gives a button the look of a secondary choice: a cream face with ink label and icon.
  static void MakeSecondary(engine::Button& button);
  // The title "Bocce" as the game's logo: the display face, saffron on a shadow, at `box`.
  static engine::SceneObject& Logo(engine::SceneObject& parent, const Box& box, int fontSize);
  // A framed box of `size` at `position` from the parent's centre; returns the inner box.
  static engine::SceneObject& FramedBox(engine::SceneObject& parent, const std::string& name,
                                        glm::vec2 position, glm::vec2 size);
  // The points and coins in a strip at the top right: "PanelPoints" with "TextPoints" and
  // "TextCoins".
  static PanelPoints& BuildPanelPoints(engine::SceneObject& parent);
  // The coins button at `position` from the parent's left middle: its glow "Outline" behind it,
  // and the countdown "TimeBackground" with "TextTime" over its lower part while it must wait.
  // The caller links its panels.
  static ButtonEarnCoins& BuildEarnCoins(engine::SceneObject& parent, glm::vec2 position);
  // The text a key has in the current language, or the fallback.
  static std::string Localized(Localization::Keys key, const std::string& fallback = {});
};

}  // namespace bocce
