#pragma once

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraBlender.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class CameraRig;
class VirtualCamera;

// Drives one real Camera with the virtual camera of highest priority among the enabled ones on
// active objects, leaving out those that a state driver names in its states. On equal priority
// the one enabled most recently wins. A change of the chosen camera blends with DefaultBlend()
// (in game time, see CameraBlender). With no real camera set, it drives the Camera on its own
// object, if there is one.
class CameraBrain : public Component {
 public:
  void SetCamera(Camera* camera);
  Camera* DrivenCamera() const;

  void SetDefaultBlend(const CameraBlend& blend) { defaultBlend_ = blend; }
  const CameraBlend& DefaultBlend() const { return defaultBlend_; }

  VirtualCamera* LiveCamera() const { return blender_.Live(); }
  // The camera the current blend leaves, while one runs and it still exists.
  VirtualCamera* OutgoingCamera() const { return blender_.Outgoing(); }
  bool IsBlending() const { return blender_.IsBlending(); }
  float BlendWeight() const { return blender_.Weight(); }
  const CameraPose& Output() const { return blender_.Output(); }

  // The rig calls this once per frame after the virtual cameras have moved.
  void UpdateOutput(double now);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Camera> camera_;
  CameraBlend defaultBlend_{};
  CameraBlender blender_;
  CameraRig* rig_ = nullptr;
};

}  // namespace engine
