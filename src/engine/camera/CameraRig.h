#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class CameraBrain;
class CameraStateDriver;
class Runtime;
class VirtualCamera;

// The camera rig of a runtime: runs once per frame in the FramePhase::CameraRig hook, after every
// LateUpdate (so targets moved in Update, LateUpdate or by routines are where they end the frame)
// and before rendering:
//   1. every enabled virtual camera computes its pose, in the order they were enabled;
//   2. every camera brain picks and blends its live virtual camera onto its real camera;
//   3. every state driver blends its states' virtual cameras onto its real camera.
// Drivers run last, so a real camera that a brain and a driver both claim shows the driver.
// All of it runs in game time: the time scale slows blends and damping alike, 0 freezes them.
// Virtual cameras, brains and drivers install the rig themselves when first enabled.
class CameraRig final : public System {
 public:
  static CameraRig& Install(Runtime& runtime);
  static CameraRig* Of(const Runtime& runtime);

  // Use Install; this does not hook the rig into the frame.
  explicit CameraRig(Runtime& runtime) : runtime_(runtime) {}

  // Returns the camera's activation order (increasing with each registration).
  std::uint64_t Register(VirtualCamera& camera);
  void Unregister(VirtualCamera& camera);
  void Register(CameraBrain& brain);
  void Unregister(CameraBrain& brain);
  void Register(CameraStateDriver& driver);
  void Unregister(CameraStateDriver& driver);

  // Enabled virtual cameras on active objects, in the order they were enabled.
  std::vector<VirtualCamera*> Cameras() const;
  // Whether a registered state driver names this camera in one of its states (a brain leaves
  // such cameras to the driver).
  bool IsClaimedByDriver(const VirtualCamera& camera) const;

  // The frame's work (see above); the hook calls it.
  void Update();

 private:
  Runtime& runtime_;
  bool hooked_ = false;
  std::uint64_t lastActivation_ = 0;
  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  std::vector<Ref<CameraStateDriver>> drivers_;
};

}  // namespace engine
