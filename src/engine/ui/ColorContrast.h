#pragma once

#include "engine/core/Color.h"

namespace engine {

// Legibility arithmetic on the UI's colours, which are sRGB values as the screen shows them:
// relative luminance and the contrast ratio between two colours (1 to 21; 4.5 is the least that
// body text needs), and how a translucent colour looks over what is behind it.
class ColorContrast {
 public:
  ColorContrast() = delete;

  static constexpr float kMinTextContrast = 4.5f;

  static float RelativeLuminance(const Color& color);
  // Of two opaque colours, in either order.
  static float Ratio(const Color& a, const Color& b);
  // `top` blended over the opaque `below` by top's alpha; the result is opaque.
  static Color Over(const Color& top, const Color& below);
};

}  // namespace engine
