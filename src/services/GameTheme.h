#pragma once

#include "engine/ui/UiTheme.h"

namespace bocce {

// A colour written as sRGB hex, as the screen shows it (0xRRGGBB).
constexpr engine::Color Srgb(unsigned rgb, float alpha = 1.0f) {
  return engine::Color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// The game's look: a pine-green night court, cream cards, terracotta buttons and a saffron
// accent, Comfortaa for titles, scores and buttons, Lato for body text, and Material Design
// Icons. Every colour role's text colour reads at 4.5:1 or better on it, also at the light top
// of its gradient (tests/services/GameThemeTest.cpp).
class GameTheme {
 public:
  GameTheme() = delete;

  // The palette; the roles of Values() are made of these.
  static constexpr engine::Color kPine = Srgb(0x163D33);
  static constexpr engine::Color kDeepPine = Srgb(0x0E2A23);
  static constexpr engine::Color kCream = Srgb(0xFFF7EA);
  static constexpr engine::Color kCard = Srgb(0xFFF4E2);
  static constexpr engine::Color kInk = Srgb(0x2B1D15);
  static constexpr engine::Color kTerracotta = Srgb(0xA8401F);
  static constexpr engine::Color kSaffron = Srgb(0xF2B632);
  static constexpr engine::Color kOlive = Srgb(0x24683C);
  static constexpr engine::Color kBrick = Srgb(0xB3261E);
  static constexpr engine::Color kShade = Srgb(0x0B1A14);

  static constexpr const char* kDisplayFont = "Fonts/Display";
  static constexpr const char* kBodyFont = "Fonts/Body";
  static constexpr const char* kIconFont = "Fonts/Icons";

  static engine::UiTheme Values();
  // Makes Values() the engine's current theme (at start, before the first scene is built).
  static void Install();
  // The theme in use (the installed one).
  static const engine::UiTheme& Get() { return engine::UiTheme::Current(); }
};

}  // namespace bocce
