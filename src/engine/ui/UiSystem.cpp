#include "engine/ui/UiSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalker.h"

namespace engine {

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), screen_(runtime.AddSystem<Screen>()) {
  // A list built before the camera rig (game code asking in Update) may miss later changes:
  // from the camera rig on nothing moves the UI any more, so the frame's list is built after it.
  invalidateHook_ = runtime_.AddHook(FramePhase::CameraRig, [this] {
    lateInFrame_ = runtime_.Clock().FrameCount();
    cached_ = false;
  });
  hook_ = runtime_.AddHook(FramePhase::Render, [this] { DrawList(); });
}

UiSystem::~UiSystem() {
  runtime_.RemoveHook(hook_);
  runtime_.RemoveHook(invalidateHook_);
}

glm::vec2 UiSystem::DefaultScreenSize() {
  return {static_cast<float>(Screen::kDefaultWidth), static_cast<float>(Screen::kDefaultHeight)};
}

glm::vec2 UiSystem::ScreenSize() const {
  return {static_cast<float>(screen_.Width()), static_cast<float>(screen_.Height())};
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
  if (!(pixels.x >= 1.0f) || !(pixels.y >= 1.0f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
    Log::Warning("UI screen size refused: " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y));
    return;
  }
  screen_.Set(static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)),
              screen_.PixelsPerPoint());
}

const UiDrawList& UiSystem::DrawList() const {
  const std::uint64_t frame = runtime_.Clock().FrameCount();
  const bool late = runtime_.InFrame() && lateInFrame_ == frame;
  if (late && cached_)
    return drawList_;
  Rebuild();
  cached_ = late;
  return drawList_;
}

const UiDrawList& UiSystem::Rebuild() const {
  drawList_.Clear();
  cached_ = false;
  for (const Canvas* canvas : UiWalker::RootCanvases(runtime_)) {
    UiWalker::Walk(*canvas, [&](const UiWalker::Visit& v) { v.graphic.Populate(drawList_, v.context); });
  }
  return drawList_;
}

std::vector<UiRaycastHit> UiSystem::RaycastAll(glm::vec2 screenPoint) const {
  std::vector<UiRaycastHit> hits;
  const auto roots = UiWalker::RootCanvases(runtime_);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    auto canvasHits = UiWalker::Raycast(**it, screenPoint);
    hits.insert(hits.end(), canvasHits.begin(), canvasHits.end());
  }
  return hits;
}

}  // namespace engine
