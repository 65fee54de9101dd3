/*
 * Copies the object's local x and y into its anchored position, in Awake and again in each
 * LateUpdate.
 */
#include "engine/ui/RectFollowsPosition.h"

#include <glm/vec2.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectFollowsPosition::Awake() {
  RectTransform& rect = RectTransform::Ensure(Owner());
  rect.SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  rect.SetPivot(glm::vec2(0.5f));
  // Places the element at once instead of leaving it elsewhere until the first LateUpdate.
  LateUpdate();
}

void RectFollowsPosition::LateUpdate() {
  if (RectTransform* rect = Owner().GetComponent<RectTransform>())
    rect->SetAnchoredPosition(glm::vec2(Owner().LocalPosition()));
}

}  // namespace engine
