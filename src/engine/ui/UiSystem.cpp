#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiArt.h"
#include "engine/ui/UiWalker.h"

namespace engine {

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), screen_(runtime.AddSystem<Screen>()) {
  // A list built before the camera rig (game code asking in Update) may miss later changes:
  // from the camera rig on nothing moves the UI any more, so the frame's list is built after it.
  invalidateHook_ = runtime_.AddHook(FramePhase::CameraRig, [this] {
    lateInFrame_ = runtime_.Clock().FrameCount();
    cached_ = false;
  });
}

UiSystem::~UiSystem() {
  runtime_.RemoveHook(invalidateHook_);
}

glm::vec2 UiSystem::DefaultScreenSize() {
  return {static_cast<float>(Screen::kDefaultWidth), static_cast<float>(Screen::kDefaultHeight)};
}

glm::vec2 UiSystem::ScreenSize() const {
  return {static_cast<float>(screen_.Width()), static_cast<float>(screen_.Height())};
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
  // Written as negated comparisons so that NaN, which fails each comparison, is refused too.
  if (!(pixels.x >= 1.0f) || !(pixels.y >= 1.0f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
    Log::Warning("UI screen size refused: " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y));
    return;
  }
  screen_.Set(static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)),
              screen_.PixelsPerPoint());
}

void UiSystem::SetUserScale(float scale) {
  if (!std::isfinite(scale) || scale < kMinUserScale || scale > kMaxUserScale) {
    Log::Warning("UI scale refused: " + std::to_string(scale));
    return;
  }
  userScale_ = scale;
}

const UiDrawList& UiSystem::DrawList() const {
  const std::uint64_t frame = runtime_.Clock().FrameCount();
  // Outside a frame, or before this frame's hook has run, the UI may still change, so the list is
  // not kept.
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
  ++buildCount_;
  for (const Canvas* canvas : RootCanvases()) {
    UiWalker::Walk(*canvas, [&](const UiWalker::Visit& v) { v.graphic.Populate(drawList_, v.context); });
  }
  AddFocusFrame();
  // After the walk: the art is made when first drawn, and a page can only be named once it exists.
  drawList_.solidTexture = UiArt::Solid().texture;
  drawList_.solidUv = UiArt::SolidUv();
  return drawList_;
}

// Four bars just outside the focused rectangle, in a warm yellow that stands out on the menus'
// greens and the court alike, with a dark edge inside for light backgrounds.
void UiSystem::AddFocusFrame() const {
  Rect r;
  if (!focusFrameSource_ || !focusFrameSource_(r))
    return;
  const float w = kFocusFrameWidth * std::max(1.0f, screen_.PixelsPerPoint());
  const auto bar = [&](Rect rect, Color color) {
    UiDrawCommand command;
    command.rect = rect;
    command.color = color;
    drawList_.commands.push_back(command);
  };
  const auto bars = [&](Rect o, float width, Color color) {
    // The horizontal bars run past both sides to fill the corners; the vertical ones fit between
    // them and overlap nothing.
    bar(Rect{o.x - width, o.y - width, o.width + 2 * width, width}, color);
    bar(Rect{o.x - width, o.y + o.height, o.width + 2 * width, width}, color);
    bar(Rect{o.x - width, o.y, width, o.height}, color);
    bar(Rect{o.x + o.width, o.y, width, o.height}, color);
  };
  // With w at 4, the dark edge covers the first 2 pixels outside r and the yellow the next 4.
  bars(r, w * 0.5f, Color{0.10f, 0.08f, 0.02f, 1.0f});
  bars(Rect{r.x - w * 0.5f, r.y - w * 0.5f, r.width + w, r.height + w}, w, Color{1.0f, 0.80f, 0.10f, 1.0f});
}

std::vector<UiRaycastHit> UiSystem::RaycastAll(glm::vec2 screenPoint) const {
  std::vector<UiRaycastHit> hits;
  const auto roots = RootCanvases();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    auto canvasHits = UiWalker::Raycast(**it, screenPoint);
    hits.insert(hits.end(), canvasHits.begin(), canvasHits.end());
  }
  return hits;
}

std::vector<const Canvas*> UiSystem::RootCanvases() const {
  std::vector<const Canvas*> roots;
  for (const Canvas* c : canvases_) {
    if (c->IsRootCanvas())
      roots.push_back(c);
  }
  // Stable, so canvases of equal sort order stay in creation order, the order AddCanvas keeps.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
  return roots;
}

void UiSystem::AddCanvas(const Canvas& canvas) {
  // Finds the first canvas created after this one. If this one is already listed, it stands just
  // before that place and is not added twice.
  const auto later =
      std::upper_bound(canvases_.begin(), canvases_.end(), canvas.CreationOrder(),
                       [](std::uint64_t order, const Canvas* c) { return order < c->CreationOrder(); });
  if (later != canvases_.begin() && *(later - 1) == &canvas)
    return;
  canvases_.insert(later, &canvas);
}

void UiSystem::RemoveCanvas(const Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

}  // namespace engine
