/*
 * Computes how bright colours look and how well they stand out from each other; Ratio builds on
 * RelativeLuminance, which ignores alpha, so a translucent colour goes through Over first.
 */
#include "engine/ui/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Linear(float channel) {
  const float c = std::clamp(channel, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float ColorContrast::RelativeLuminance(const Color& color) {
  return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ColorContrast::Ratio(const Color& a, const Color& b) {
  const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Black and white give 1.05 / 0.05 = 21; equal colours give 1.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color ColorContrast::Over(const Color& top, const Color& below) {
  const float t = std::clamp(top.a, 0.0f, 1.0f);
  return Color{top.r * t + below.r * (1.0f - t), top.g * t + below.g * (1.0f - t),
               top.b * t + below.b * (1.0f - t), 1.0f};
}

}  // namespace engine
