/*
 * Runs the fader as a small state machine stepped once per overlay pass: cover, wait, uncover,
 * destroy. OnEnable registers it with the overlay, whose calls to OnOverlay drive everything else.
 * The frozen picture is a static handle, so it outlives the scene: one fader's OnDestroy requests
 * it and a later fader draws it.
 */
#include "services/SceneFader.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Delay.h"
#include "engine/ui/Overlay.h"
#include "services/ScreenshotManager.h"

namespace bocce {

void SceneFader::OnEnable() {
  World().AddSystem<engine::Overlay>(World()).Add(*this);
}

void SceneFader::OnDisable() {
  if (auto* overlay = World().GetSystem<engine::Overlay>())
    overlay->Remove(*this);
}

void SceneFader::ApplyOrientation() {
  World().AddSystem<engine::DisplaySettings>().SetOrientation(orientation_);
}

void SceneFader::RemoveSelf() {
  if (removing_)
    return;
  removing_ = true;
  World().Destroy(Owner());
}

void SceneFader::OnOverlay(engine::Overlay& overlay) {
  if (removing_)
    return;
  if (dontFadeOnGameStart_ && gameJustStarted_) {
    ApplyOrientation();
    gameJustStarted_ = false;
    RemoveSelf();
    return;
  }

  // The missing texture marks the first pass, so the starting opacity is chosen once: 0 over a
  // picture, 1 without one.
  if (!fadeTexture_) {
    fadeTexture_ = engine::Texture::Solid(color_, "SceneFader");
    alpha_ = background_ ? 0.0f : 1.0f;
  }
  const engine::Rect screen = overlay.FullScreen();
  if (background_)
    overlay.DrawTexture(screen, background_);
  overlay.DrawTexture(screen, fadeTexture_, engine::Color{1.0f, 1.0f, 1.0f, std::clamp(alpha_, 0.0f, 1.0f)});
  if (waitForDelay_)
    return;

  const float step = World().Clock().DeltaTime() / duration_;
  alpha_ += isFadeIn_ ? -step : step;
  // Without a picture, alpha_ starts at 1 and this branch is taken on the first pass. The picture
  // can go because the cover now hides it.
  if (!isFadeIn_ && alpha_ >= 1.0f) {
    isFadeIn_ = true;
    background_.reset();
    waitForDelay_ = true;
    StartRoutine(engine::Delay::Make(fadeInDelay_ / 2.0f, [this] { ApplyOrientation(); }));
    StartRoutine(engine::Delay::Make(fadeInDelay_, [this] { waitForDelay_ = false; }));
  } else if (isFadeIn_ && alpha_ <= 0.0f) {
    RemoveSelf();
  }
}

void SceneFader::OnDestroy() {
  // Also when the scene is unloaded under a fader that has not finished. While the process is
  // quitting the screenshot service is gone and nothing is kept.
  if (!staticScene_) {
    background_.reset();
    return;
  }
  if (ScreenshotManager::IsQuitting())
    return;
  // The callback runs when this fader may be gone, so it captures nothing and writes only the
  // static handle.
  if (ScreenshotManager* screenshots = ScreenshotManager::Instance())
    screenshots->TakeScreenShot([](engine::TextureHandle image) { background_ = std::move(image); });
}

}  // namespace bocce
