#pragma once

#include <string>
#include <vector>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraBlender.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class CameraRig;
class VirtualCamera;

// A state machine of named camera states, each showing one virtual camera, that drives one real
// Camera (its object's world position and rotation, and its field of view).
//
// States are entered by name with ChangeState. The first state added is entered, as a cut, the
// first time the driver updates, unless a state was asked for before. Moving to a state whose
// camera differs from the live one blends with the blend chosen for that pair: the first
// SetBlend entry that matches (from, to), where "*" matches any state, else
// the default blend. Blends run in game time (see CameraBlender).
class CameraStateDriver : public Component {
 public:
  static constexpr const char* kAnyState = "*";

  // The real camera to drive; without one the driver still selects and blends, and Output()
  // can be read.
  void SetCamera(Camera* camera);
  Camera* DrivenCamera() const;

  // Adds a state, or points an existing one of that name at another camera.
  void AddState(const std::string& name, VirtualCamera* camera);
  bool HasState(const std::string& name) const;
  VirtualCamera* StateCamera(const std::string& name) const;
  std::vector<std::string> StateNames() const;
  bool UsesCamera(const VirtualCamera& camera) const;

  void SetDefaultBlend(const CameraBlend& blend) { defaultBlend_ = blend; }
  const CameraBlend& DefaultBlend() const { return defaultBlend_; }
  // The blend from state `from` to state `to`; later calls for the same pair replace it.
  void SetBlend(const std::string& from, const std::string& to, const CameraBlend& blend);
  CameraBlend BlendBetween(const std::string& from, const std::string& to) const;

  // Moves to the named state. Without `force`, asking for the current state does nothing and
  // returns false. With `force`, the current state starts again from its beginning (its
  // StateTime() goes back to 0; its camera is already live, so nothing blends). An unknown name
  // is refused with a warning and false.
  bool ChangeState(const std::string& name, bool force = false);
  // The current state's name; empty before any.
  const std::string& CurrentState() const { return current_; }
  bool IsInState(const std::string& name) const { return !current_.empty() && current_ == name; }
  // Game seconds since the current state was entered.
  double StateTime() const;

  VirtualCamera* LiveCamera() const { return blender_.Live(); }
  // The camera the current blend leaves, while one runs and it still exists.
  VirtualCamera* OutgoingCamera() const { return blender_.Outgoing(); }
  bool IsBlending() const { return blender_.IsBlending(); }
  float BlendWeight() const { return blender_.Weight(); }
  const CameraPose& Output() const { return blender_.Output(); }

  // Enters the first state when none has been entered or asked for yet; the rig calls this before
  // the virtual cameras move, so that the first state's camera updates in that frame.
  void EnterFirstState();
  // The rig calls this once per frame after the virtual cameras have moved.
  void UpdateOutput(double now);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct State {
    std::string name;
    Ref<VirtualCamera> camera;
  };
  struct PairBlend {
    std::string from;
    std::string to;
    CameraBlend blend;
  };
  const State* Find(const std::string& name) const;

  Ref<Camera> camera_;
  std::vector<State> states_;
  std::vector<PairBlend> blends_;
  CameraBlend defaultBlend_{};
  CameraBlender blender_;
  std::string current_;
  double stateStart_ = 0.0;
  CameraRig* rig_ = nullptr;
};

}  // namespace engine
