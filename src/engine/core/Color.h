#pragma once

#include <algorithm>

namespace engine {

// A linear RGBA colour, channels in [0, 1].
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  friend bool operator==(const Color&, const Color&) = default;

  // Channel-wise interpolation with t clamped to [0, 1].
  static Color Lerp(const Color& from, const Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t};
  }

  static constexpr Color White() { return Color{1, 1, 1, 1}; }
  static constexpr Color Black() { return Color{0, 0, 0, 1}; }
  static constexpr Color Clear() { return Color{0, 0, 0, 0}; }
};

}  // namespace engine
