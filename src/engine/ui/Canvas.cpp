/*
 * Turns the screen's pixels into canvas units and decides which canvas is the root of a UI tree.
 * Size and RootPlacement both build on ComputedScaleFactor, so the unit size and the pixel scale
 * agree. Awake has to run before OnEnable, because it sets up the systems with which OnEnable
 * registers the canvas; OnDisable takes it off again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiWalker.h"

namespace engine {

void Canvas::SetMatchWidthOrHeight(float match) {
  match_ = std::clamp(match, 0.0f, 1.0f);
}

glm::vec2 Canvas::ScreenSize() const {
  if (const Screen* screen = World().GetSystem<Screen>()) {
    return {static_cast<float>(screen->Width()), static_cast<float>(screen->Height())};
  }
  return UiSystem::DefaultScreenSize();
}

// Blending the logarithms makes doubling and halving cancel out. With a 1280x720 reference, a
// 2560x720 screen gives logs 1 and 0; match 0.5 yields 2^0.5, about 1.41. An empty screen or
// reference gives 1, since its logarithm would not be finite.
float Canvas::ComputeScale(glm::vec2 screen, glm::vec2 reference, float match) {
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
    return 1.0f;
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  return std::exp2(logWidth + (logHeight - logWidth) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::ComputedScaleFactor() const {
  float scale = scaleMode_ == ScaleMode::ScaleWithScreenSize
                    ? ComputeScale(ScreenSize(), referenceResolution_, match_)
                    : scaleFactor_;
  // Found once: a system lives as long as the runtime, and the scale is asked for by every
  // layout of every element.
  if (!uiSystem_)
    uiSystem_ = World().GetSystem<UiSystem>();
  scale *= uiSystem_ ? uiSystem_->UserScale() : 1.0f;
  // Size divides by this result, so a zero, negative or non-finite scale is replaced by 1.
  return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

glm::vec2 Canvas::Size() const {
  return ScreenSize() / ComputedScaleFactor();
}

bool Canvas::IsRootCanvas() const {
  return IsActiveAndEnabled() && RootCanvasOn(Owner()) == this;
}

namespace {

const Canvas* EnabledCanvasOn(const SceneObject& object) {
  return object.FindComponent<const Canvas>([](const Canvas& c) { return c.Enabled(); });
}

}  // namespace

// Looks only at the enabled flags of canvases; IsRootCanvas adds the test that the object is
// active. A disabled canvas further up does not stop this one from being a root.
const Canvas* Canvas::RootCanvasOn(const SceneObject& object) {
  const Canvas* own = EnabledCanvasOn(object);
  if (!own)
    return nullptr;
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
    if (EnabledCanvasOn(*o))
      return nullptr;
  }
  return own;
}

UiPlacement Canvas::RootPlacement() const {
  const float scale = ComputedScaleFactor();
  const glm::vec2 size = Size();
  UiPlacement p;
  p.local = Rect{0.0f, 0.0f, size.x, size.y};
  p.origin = glm::vec2(0.0f);
  p.scale = glm::vec2(scale);
  p.canvasScale = scale;
  p.canvas = this;
  return p;
}

std::vector<UiRaycastHit> Canvas::Raycast(glm::vec2 screenPoint) const {
  if (!IsRootCanvas())
    return {};
  return UiWalker::Raycast(*this, screenPoint);
}

// Numbers start at 1 and are unique even when canvases are made on several threads.
std::uint64_t Canvas::NextCreationOrder() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void Canvas::Awake() {
  RectTransform::Ensure(Owner());
  World().AddSystem<EventSystem>(World());
}

void Canvas::OnEnable() {
  // Awake has made the UI system.
  if (UiSystem* ui = World().GetSystem<UiSystem>())
    ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = World().GetSystem<UiSystem>())
    ui->RemoveCanvas(*this);
}

}  // namespace engine
