#pragma once

#include <array>
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/Font.h"

namespace engine {

// The look every themed control is drawn in, in one place: colour roles (each with the colour of
// text and icons on it), a spacing scale, corner radii, shadow levels, a type scale, the faces,
// and the timings of the controls' motion. Lengths are canvas units; the widget art is rendered
// at the size it has on the screen, so it is sharp at any resolution and UI scale.
//
// The game installs its values once at start (SetCurrent); until then the engine's plain values
// hold, so tests and tools that build UI without a game still get a complete theme.
struct UiTheme {
  struct Role {
    Color fill;
    Color onFill;  // text and icons drawn on `fill`
  };
  struct Elevation {
    float offset = 0.0f;  // canvas units the shadow falls below the element
    float blur = 0.0f;    // canvas units of the shadow's soft edge
    float alpha = 0.0f;   // of the shadow colour at its darkest
  };

  Role background{{0.1f, 0.1f, 0.1f, 1.0f}, Color::White()};
  Role surface{{0.95f, 0.95f, 0.95f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}};
  Role primary{{0.15f, 0.35f, 0.75f, 1.0f}, Color::White()};
  Role accent{{0.95f, 0.75f, 0.2f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}};
  Role success{{0.1f, 0.5f, 0.25f, 1.0f}, Color::White()};
  Role danger{{0.75f, 0.15f, 0.15f, 1.0f}, Color::White()};
  Color shadow = Color::Black();

  // Spacing, smallest first: 4 8 16 24 40.
  std::array<float, 5> spacing{4.0f, 8.0f, 16.0f, 24.0f, 40.0f};
  float radiusSmall = 8.0f;
  float radiusMedium = 16.0f;
  float radiusLarge = 28.0f;
  // Level 0 is flat; 1 a control resting on its panel; 2 a card; 3 a dialog over the screen.
  std::array<Elevation, 4> elevations{Elevation{}, Elevation{2.0f, 4.0f, 0.25f}, Elevation{4.0f, 10.0f, 0.3f},
                                      Elevation{8.0f, 22.0f, 0.4f}};
  // Font sizes: caption, body, button, title, display.
  int typeCaption = 18;
  int typeBody = 22;
  int typeButton = 28;
  int typeTitle = 40;
  int typeDisplay = 96;
  // Resources of the faces ("Fonts/..."); empty, or one that cannot be read, falls back to the UI
  // font (Font::Default).
  std::string displayFontResource;
  std::string bodyFontResource;
  std::string iconFontResource;

  // The top of a control is this much lighter than its bottom (0: flat).
  float gradient = 0.1f;
  // A pressed control shrinks to pressedScale in pressSeconds, and grows back as fast.
  float pressedScale = 0.94f;
  float pressSeconds = 0.08f;
  // A panel that appears grows from appearScale and fades in over appearSeconds.
  float appearScale = 0.92f;
  float appearSeconds = 0.18f;

  // The theme in use.
  static const UiTheme& Current();
  static void SetCurrent(const UiTheme& theme);

  // The faces, loaded once per resource (null only when not even the UI font can be read).
  FontHandle DisplayFont() const;
  FontHandle BodyFont() const;
  FontHandle IconFont() const;
};

}  // namespace engine
