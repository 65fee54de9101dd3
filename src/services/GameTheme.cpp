/*
 * Assembles the game's UI theme from the header's palette constants, a fresh value on each call,
 * and hands it to the engine as the current theme.
 */
#include "services/GameTheme.h"

namespace bocce {

engine::UiTheme GameTheme::Values() {
  engine::UiTheme t;
  // Fill first, then the text colour drawn on it; changing either means checking the pair's
  // contrast again.
  t.background = {kPine, kCream};
  t.surface = {kCard, kInk};
  t.primary = {kTerracotta, engine::Color::White()};
  t.accent = {kSaffron, kInk};
  t.success = {kOlive, engine::Color::White()};
  t.danger = {kBrick, engine::Color::White()};
  t.shadow = kShade;
  t.spacing = {4.0f, 8.0f, 16.0f, 24.0f, 40.0f};
  t.radiusSmall = 10.0f;
  t.radiusMedium = 18.0f;
  t.radiusLarge = 30.0f;
  t.elevations = {engine::UiTheme::Elevation{}, engine::UiTheme::Elevation{3.0f, 5.0f, 0.35f},
                  engine::UiTheme::Elevation{6.0f, 12.0f, 0.35f},
                  engine::UiTheme::Elevation{10.0f, 26.0f, 0.45f}};
  t.typeCaption = 18;
  t.typeBody = 22;
  t.typeButton = 28;
  t.typeTitle = 44;
  t.typeDisplay = 120;
  t.displayFontResource = kDisplayFont;
  t.bodyFontResource = kBodyFont;
  t.iconFontResource = kIconFont;
  // Raising this lightens the top of the fills, which lowers the contrast of white text there.
  t.gradient = 0.1f;
  t.pressedScale = 0.94f;
  t.pressSeconds = 0.08f;
  t.appearScale = 0.92f;
  t.appearSeconds = 0.18f;
  return t;
}

void GameTheme::Install() {
  engine::UiTheme::SetCurrent(Values());
}

}  // namespace bocce
