/*
 * Keeps the target inactive from a mouse press over the UI until release; a press and release seen
 * in one update leave it active.
 */
#include "services/MouseOnGuiActivator.h"

#include "engine/ui/InputHelper.h"

namespace bocce {

void MouseOnGuiActivator::Update() {
  if (engine::InputHelper::IsMouseMovedDown() && engine::InputHelper::IsPointerOverUIObject())
    mouseDownOnGui_ = true;
  engine::SceneObject* target = target_.Get();
  if (engine::InputHelper::IsMouseMovedUp()) {
    mouseDownOnGui_ = false;
    if (target)
      target->SetActive(true);
  } else if (target) {
    target->SetActive(!mouseDownOnGui_);
  }
}

}  // namespace bocce
