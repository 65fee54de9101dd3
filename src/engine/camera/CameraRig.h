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
//   1. a state driver that has not entered a state yet enters its first one (so that its camera
//      counts as shown in step 2);
//   2. every enabled virtual camera computes its pose, in the order they were enabled, except
//      those on standby;
//   3. every camera brain picks and blends its live virtual camera onto its real camera;
//   4. every state driver blends its states' virtual cameras onto its real camera.
// Drivers run last, so a real camera that a brain and a driver both claim shows the driver.
// All of it runs in game time: the time scale slows blends and damping alike, 0 freezes them.
// Virtual cameras, brains and drivers install the rig themselves when first enabled.
//
// Standby: a virtual camera that a state driver names in its states but that no driver or brain
// shows (neither live nor blending out) costs nothing in a frame: it is not updated, and its next
// update goes straight to its goals (as the first one after it is enabled does), so that a view
// coming back on screen starts framed on its targets rather than swinging in from wherever it was
// last shown. A camera that no driver names keeps updating every frame: a brain chooses among
// those, and anything else may read their poses. What a camera shows never feeds back into the
// game's rules, so standby changes what the screen shows at the start of a blend, nothing else.
// SetStandbyUpdates(true) updates every camera every frame instead.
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

  // Whether cameras on standby are updated all the same (default false; see above).
  bool StandbyUpdates() const { return standbyUpdates_; }
  void SetStandbyUpdates(bool update) { standbyUpdates_ = update; }
  // Whether the camera is on standby this frame (see above).
  bool IsOnStandby(const VirtualCamera& camera) const;

  // The frame's work (see above); the hook calls it.
  void Update();

 private:
  Runtime& runtime_;
  bool hooked_ = false;
  bool standbyUpdates_ = false;
  std::uint64_t lastActivation_ = 0;
  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  std::vector<Ref<CameraStateDriver>> drivers_;
};

}  // namespace engine
