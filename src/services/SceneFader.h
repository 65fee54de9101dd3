#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/OverlayClient.h"

namespace bocce {

// Hides a scene change behind a full-screen cover drawn on the overlay (above the UI). In a
// freshly loaded scene it first fades the previous scene's last picture (when that scene was
// static and left one) to `color`, or starts fully covered; it stays covered for fadeInDelay
// seconds, turning the screen to this scene's orientation halfway; then it uncovers in
// `duration` seconds and removes its own object. A static scene leaves a screenshot of itself
// behind, taken at the end of the frame in which its fader goes away.
//
// The very first fader of the process that has dontFadeOnGameStart set only applies its
// orientation and removes itself on its first pass: the game's first picture is not faded in.
class SceneFader : public engine::Component, public engine::OverlayClient {
 public:
  float Duration() const { return duration_; }
  void SetDuration(float seconds) { duration_ = seconds; }
  float FadeInDelay() const { return fadeInDelay_; }
  void SetFadeInDelay(float seconds) { fadeInDelay_ = seconds; }
  const engine::Color& FadeColor() const { return color_; }
  void SetColor(const engine::Color& color) { color_ = color; }
  bool StaticScene() const { return staticScene_; }
  void SetStaticScene(bool isStatic) { staticScene_ = isStatic; }
  engine::DeviceOrientation Orientation() const { return orientation_; }
  void SetOrientation(engine::DeviceOrientation orientation) { orientation_ = orientation; }
  bool DontFadeOnGameStart() const { return dontFadeOnGameStart_; }
  void SetDontFadeOnGameStart(bool skip) { dontFadeOnGameStart_ = skip; }

  // Cover opacity, 0 to 1 (it may pass the bounds by one frame's step before the fader turns).
  float Alpha() const { return alpha_; }
  // False while covering, true while uncovering.
  bool IsFadeIn() const { return isFadeIn_; }
  bool WaitForDelay() const { return waitForDelay_; }

  // The screenshot the last static scene left; null when the last scene was not static.
  static const engine::TextureHandle& Background() { return background_; }
  static void SetBackground(engine::TextureHandle image) { background_ = std::move(image); }
  // True until the first fader that skips its fade has run.
  static bool GameJustStarted() { return gameJustStarted_; }
  static void SetGameJustStarted(bool justStarted) { gameJustStarted_ = justStarted; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnOverlay(engine::Overlay& overlay) override;

 private:
  void ApplyOrientation();
  void RemoveSelf();

  float duration_ = 1.0f;
  float fadeInDelay_ = 0.0f;
  engine::Color color_ = engine::Color::Black();
  bool staticScene_ = false;
  engine::DeviceOrientation orientation_ = engine::DeviceOrientation::AutoRotation;
  bool dontFadeOnGameStart_ = true;

  float alpha_ = 0.0f;
  bool isFadeIn_ = false;
  bool waitForDelay_ = false;
  engine::TextureHandle fadeTexture_;  // made on the first pass; one pixel of `color`
  bool removing_ = false;

  static inline engine::TextureHandle background_;
  static inline bool gameJustStarted_ = true;
};

}  // namespace bocce
