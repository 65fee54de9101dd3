/*
 * Turns pointer presses and releases into a click signal in two steps: a press that hits the
 * object arms downDetected_, and the next release noticed tests the ray again before emitting.
 */
#include "services/ClickEvent.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputHelper.h"

namespace bocce {

engine::Camera* ClickEvent::MainCamera(const engine::Runtime& world) {
  engine::Camera* onScreen = nullptr;
  for (engine::Camera* camera : world.FindObjectsOfType<engine::Camera>()) {
    if (!camera->Enabled())
      continue;
    if (camera->Owner().CompareTag(kMainCameraTag))
      return camera;
    // Only remembered, not returned, because a tagged camera may still come later in the list.
    if (!onScreen && !camera->TargetTexture())
      onScreen = camera;
  }
  return onScreen;
}

bool ClickEvent::PointerHitsThis() const {
  const engine::Camera* camera = MainCamera(World());
  const auto* physics = World().GetSystem<engine::PhysicsWorld>();
  if (!camera || !physics)
    return false;
  engine::RaycastHit hit;
  // The ray ends at the far clip plane, so nothing beyond the camera's view distance can be
  // clicked.
  if (!physics->Raycast(camera->ScreenPointToRay(engine::InputHelper::GetMousePosition()),
                        camera->FarClipPlane(), hit)) {
    return false;
  }
  return hit.object.Get() == &Owner();
}

void ClickEvent::Update() {
  if (!ignorePointerOverUIElement_ && engine::InputHelper::IsMouseOverUIElement())
    return;
  if (engine::InputHelper::IsMouseMovedDown() && PointerHitsThis())
    downDetected_ = true;
  if (downDetected_ && engine::InputHelper::IsMouseMovedUp()) {
    // Disarmed before the second test, so a release elsewhere drops the press.
    downDetected_ = false;
    if (PointerHitsThis())
      onClick_.Emit();
  }
}

}  // namespace bocce
