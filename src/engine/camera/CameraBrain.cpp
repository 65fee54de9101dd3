/*
 * Picks the best virtual camera each frame, hands a change to the blender and copies the blended
 * pose to the real camera's object and field of view. The rig supplies the candidates, so
 * UpdateOutput needs the brain to be enabled, which is when rig_ is set.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraBrain::SetCamera(Camera* camera) {
  camera_ = camera;
}

Camera* CameraBrain::DrivenCamera() const {
  if (Camera* c = camera_.Get())
    return c;
  return Owner().GetComponent<Camera>();
}

void CameraBrain::UpdateOutput(double now) {
  // With no candidate left, the blender keeps its last live camera or pose.
  VirtualCamera* best = nullptr;
  for (VirtualCamera* candidate : rig_->Cameras()) {
    if (rig_->IsClaimedByDriver(*candidate))
      continue;
    if (!best || candidate->Priority() > best->Priority() ||
        (candidate->Priority() == best->Priority() &&
         candidate->ActivationOrder() > best->ActivationOrder())) {
      best = candidate;
    }
  }
  // The first camera ever shown is a cut; the blender knows there is nothing to blend from.
  if (best && best != blender_.Live())
    blender_.Show(best, defaultBlend_, now);
  // Carries a running blend on; right after Show it repeats the same instant and changes nothing.
  blender_.Update(now);
  Camera* camera = DrivenCamera();
  if (!camera || !blender_.HasOutput())
    return;
  const CameraPose& pose = blender_.Output();
  camera->Owner().SetPosition(pose.position);
  camera->Owner().SetRotation(pose.rotation);
  camera->SetFieldOfView(pose.fieldOfView);
}

void CameraBrain::OnEnable() {
  rig_ = &CameraRig::Install(World());
  rig_->Register(*this);
}

void CameraBrain::OnDisable() {
  if (rig_)
    rig_->Unregister(*this);
  rig_ = nullptr;
}

}  // namespace engine
