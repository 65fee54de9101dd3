#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Calls f for each counting group from the object upward, until f returns false or a group
// ignores its parents.
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->Enabled())
        continue;
      if (!f(*g))
        return;
      stop = stop || g->IgnoreParentGroups();
    }
    if (stop)
      return;
  }
}

}  // namespace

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
