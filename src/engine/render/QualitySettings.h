#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/System.h"

namespace engine {

enum class QualityLevel { Low, Medium, High };

// How much the GL renderer spends on a frame, by level. The renderer reads it at the start of
// every frame, so a change applies from the next one; what a level brings:
//   Low:    shadow map of 512 texels looked up once per pixel (a 2x2 filter), no highlights, no
//           multisampling, surfaces in plain colours.
//   Medium: shadow map of 1024 texels looked up once per pixel, highlights, no multisampling,
//           tiling surface textures (mipmapped).
//   High:   shadow map of 2048 texels, soft shadows where the light asks for them (four lookups
//           spread over 3x3 texels), highlights, 4x multisampling of the screen, surface textures.
// On the software renderer nearly all of a frame is the per-pixel shading: at Low the four shadow
// lookups and the highlight each took about a quarter of the match frame's CPU time, at Medium
// the four lookups a sixth (bench/MatchFrameBench.cpp).
// Medium has no multisampling because on the software renderer a 4x colour and depth buffer of a
// 1280x720 screen is 28 MiB and takes about two thirds of High's match frame (bench/MatchFrameBench.cpp:
// some 185 ms of CPU time per frame with it, 60 without). No level filters anisotropically:
// llvmpipe does it in software, and 4x made the court's frame five times slower.
// Without this system the renderer draws at Medium.
class QualitySettings : public System {
 public:
  static constexpr QualityLevel kDefault = QualityLevel::Medium;

  QualityLevel Level() const { return level_; }
  void SetLevel(QualityLevel level);

  int ShadowMapSize() const { return ShadowMapSizeOf(level_); }
  int MultisampleCount() const { return MultisampleCountOf(level_); }
  bool SurfaceDetail() const { return level_ != QualityLevel::Low; }

  static int ShadowMapSizeOf(QualityLevel level);
  static int MultisampleCountOf(QualityLevel level);
  // Whether a soft shadow is filtered (four lookups) or drawn hard (one).
  static bool SoftShadowsOf(QualityLevel level) { return level == QualityLevel::High; }
  static bool SpecularOf(QualityLevel level) { return level != QualityLevel::Low; }

  // "Low", "Medium", "High"; Parse takes exactly those and nothing else.
  static std::string_view Name(QualityLevel level);
  static std::optional<QualityLevel> Parse(std::string_view name);

  // Raised after the level changed (not when it was set to what it already was).
  Signal<>& Changed() { return changed_; }

 private:
  QualityLevel level_ = kDefault;
  Signal<> changed_;
};

}  // namespace engine
