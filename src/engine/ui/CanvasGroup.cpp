#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

std::vector<const CanvasGroup*>& CanvasGroup::Counting() {
  static std::vector<const CanvasGroup*> groups;
  return groups;
}

void CanvasGroup::OnEnable() {
  Counting().push_back(this);
}

void CanvasGroup::OnDisable() {
  std::erase(Counting(), this);
}

// Calls f for each counting group from the object upward, until f returns false or a group
// ignores its parents (after the other groups of its object: what f gathers does not depend on
// the order of the groups on one object).
template <class F>
void CanvasGroup::ForEachGroup(const SceneObject& object, F&& f) {
  const std::vector<const CanvasGroup*>& groups = Counting();
  if (groups.empty())
    return;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (const CanvasGroup* g : groups) {
      if (&g->Owner() != o)
        continue;
      if (!f(*g))
        return;
      stop = stop || g->IgnoreParentGroups();
    }
    if (stop)
      return;
  }
}

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    alpha *= g.Alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.Interactable(); });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.BlocksRaycasts(); });
  return allowed;
}

}  // namespace engine
