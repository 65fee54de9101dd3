#include "engine/ui/UiWalker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine {

void UiWalker::Walk(const Canvas& root, const Visitor& visitor) {
  // A canvas that is not a root yields no visits, and so an empty Raycast.
  if (!root.IsRootCanvas())
    return;
  Pass pass{visitor, {}};
  WalkObject(root.Owner(), root.RootPlacement(), State{}, pass);
}

// Nested groups multiply: 0.5 inside 0.5 leaves 0.25. A group that ignores its parents replaces
// both values, so it can turn rays on again below one that let them through.
void UiWalker::ApplyGroup(const CanvasGroup& group, State& state) {
  if (group.IgnoreParentGroups()) {
    state.alpha = group.Alpha();
    state.raycastable = group.BlocksRaycasts();
  } else {
    state.alpha *= group.Alpha();
    state.raycastable = state.raycastable && group.BlocksRaycasts();
  }
}

void UiWalker::ApplyMask(const UiPlacement& placement, State& state) {
  const Rect r = placement.ScreenRect();
  if (!state.hasClip) {
    state.clip = r;
    state.hasClip = true;
    return;
  }
  // Intersects with the clip from above, so a nested mask can shrink it but not widen it. Spans
  // 0..100 and 60..150 leave x 60, width 40; 0..50 and 60..150 would give -10, held at 0.
  const float x0 = std::max(r.x, state.clip.x);
  const float y0 = std::max(r.y, state.clip.y);
  const float x1 = std::min(r.x + r.width, state.clip.x + state.clip.width);
  const float y1 = std::min(r.y + r.height, state.clip.y + state.clip.height);
  state.clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void UiWalker::WalkObject(const SceneObject& object, const UiPlacement& placement, State state, Pass& pass) {
  // Scaled to nothing (a closed drop-down, a store plate kept off the screen's edge): neither it
  // nor anything below it can be drawn or hit, so no visitor should count it as on screen.
  if (placement.scale.x == 0.0f || placement.scale.y == 0.0f)
    return;
  // One look at each component. Groups apply in component order; only the first enabled mask
  // counts; the graphics wait until the object's groups and mask are all known.
  const std::size_t firstGraphic = pass.graphics.size();
  bool masked = false;
  object.ForEachComponent<Component>([&](Component& c) {
    if (!c.Enabled())
      return;
    if (auto* graphic = dynamic_cast<Graphic*>(&c)) {
      pass.graphics.push_back(graphic);
    } else if (const auto* group = dynamic_cast<const CanvasGroup*>(&c)) {
      ApplyGroup(*group, state);
    } else if (!masked && dynamic_cast<const RectMask*>(&c)) {
      masked = true;
    }
  });
  if (masked)
    ApplyMask(placement, state);
  const UiDrawContext context{placement, state.alpha, state.hasClip, state.clip};
  for (std::size_t i = firstGraphic; i < pass.graphics.size(); ++i)
    pass.visitor(Visit{*pass.graphics[i], context, state.raycastable});
  pass.graphics.resize(firstGraphic);
  // By index, re-reading the size: a visitor may not change the tree, and if one did this would
  // still read no freed memory.
  for (std::size_t i = 0; i < object.ChildCount(); ++i) {
    const SceneObject* child = object.Child(i);
    if (!child->IsAlive() || !child->ActiveSelf())
      continue;
    WalkObject(*child, UiPlacement::Child(*child, placement), state, pass);
  }
}

std::vector<UiRaycastHit> UiWalker::Raycast(const Canvas& root, glm::vec2 screenPoint) {
  std::vector<UiRaycastHit> hits;
  Walk(root, [&](const Visit& v) {
    if (!v.raycastable || !v.graphic.RaycastTarget())
      return;
    const Rect r = v.context.placement.ScreenRect();
    if (!r.Contains(screenPoint))
      return;
    if (v.context.hasClip && !v.context.clip.Contains(screenPoint))
      return;
    hits.push_back(UiRaycastHit{&v.graphic.Owner(), &v.graphic, &root, r});
  });
  std::reverse(hits.begin(), hits.end());
  return hits;
}

}  // namespace engine
