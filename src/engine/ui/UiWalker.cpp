#include "engine/ui/UiWalker.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine {

void UiWalker::Walk(const Canvas& root, const Visitor& visitor) {
  if (!root.IsRootCanvas())
    return;
  WalkObject(root.Owner(), root.RootPlacement(), State{}, visitor);
}

void UiWalker::WalkObject(const SceneObject& object, const UiPlacement& placement, State state,
                          const Visitor& visitor) {
  for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
    if (!group->Enabled())
      continue;
    if (group->IgnoreParentGroups()) {
      state.alpha = group->Alpha();
      state.raycastable = group->BlocksRaycasts();
    } else {
      state.alpha *= group->Alpha();
      state.raycastable = state.raycastable && group->BlocksRaycasts();
    }
  }
  for (const RectMask* mask : object.GetComponents<RectMask>()) {
    if (!mask->Enabled())
      continue;
    const Rect r = placement.ScreenRect();
    if (!state.hasClip) {
      state.clip = r;
      state.hasClip = true;
    } else {
      const float x0 = std::max(r.x, state.clip.x);
      const float y0 = std::max(r.y, state.clip.y);
      const float x1 = std::min(r.x + r.width, state.clip.x + state.clip.width);
      const float y1 = std::min(r.y + r.height, state.clip.y + state.clip.height);
      state.clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    break;
  }
  const UiDrawContext context{placement, state.alpha, state.hasClip, state.clip};
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (graphic->Enabled())
      visitor(Visit{*graphic, context, state.raycastable});
  }
  // Copy: a visitor may not change the tree, but the vector must not be read while it could be.
  const std::vector<SceneObject*> children = object.Children();
  for (const SceneObject* child : children) {
    if (!child->IsAlive() || !child->ActiveSelf())
      continue;
    WalkObject(*child, UiPlacement::Child(*child, placement), state, visitor);
  }
}

std::vector<const Canvas*> UiWalker::RootCanvases(const Runtime& runtime) {
  std::vector<const Canvas*> roots;
  for (const Canvas* c : runtime.FindObjectsOfType<Canvas>()) {
    if (c->IsRootCanvas())
      roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
  return roots;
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
