/*
 * Holds named states in a list and passes the entered state's virtual camera to a blender, whose
 * pose is then copied to the real camera. ChangeState looks up the state, chooses a blend for the
 * pair and starts it; UpdateOutput advances that blend and writes position, rotation and field of
 * view. Being enabled registers the driver with the rig, and being disabled takes it out again.
 */
#include "engine/camera/CameraStateDriver.h"

#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraStateDriver::SetCamera(Camera* camera) {
  camera_ = camera;
}
Camera* CameraStateDriver::DrivenCamera() const {
  return camera_.Get();
}

void CameraStateDriver::AddState(const std::string& name, VirtualCamera* camera) {
  // An existing name keeps its place in the list, which matters because EnterFirstState enters the
  // front entry.
  for (State& s : states_) {
    if (s.name == name) {
      s.camera = camera;
      return;
    }
  }
  states_.push_back(State{name, Ref<VirtualCamera>(camera)});
}

const CameraStateDriver::State* CameraStateDriver::Find(const std::string& name) const {
  for (const State& s : states_) {
    if (s.name == name)
      return &s;
  }
  return nullptr;
}

bool CameraStateDriver::HasState(const std::string& name) const {
  return Find(name) != nullptr;
}

VirtualCamera* CameraStateDriver::StateCamera(const std::string& name) const {
  const State* s = Find(name);
  return s ? s->camera.Get() : nullptr;
}

std::vector<std::string> CameraStateDriver::StateNames() const {
  std::vector<std::string> names;
  for (const State& s : states_)
    names.push_back(s.name);
  return names;
}

bool CameraStateDriver::UsesCamera(const VirtualCamera& camera) const {
  for (const State& s : states_) {
    if (s.camera.Get() == &camera)
      return true;
  }
  return false;
}

void CameraStateDriver::SetBlend(const std::string& from, const std::string& to, const CameraBlend& blend) {
  for (PairBlend& p : blends_) {
    if (p.from == from && p.to == to) {
      p.blend = blend;
      return;
    }
  }
  // New pairs go to the end, so they rank below every pair set earlier. With ("*", "*") set first,
  // a later ("Walk", "Aim") is not reached by BlendBetween.
  blends_.push_back(PairBlend{from, to, blend});
}

CameraBlend CameraStateDriver::BlendBetween(const std::string& from, const std::string& to) const {
  for (const PairBlend& p : blends_) {
    const bool fromMatches = p.from == kAnyState || p.from == from;
    const bool toMatches = p.to == kAnyState || p.to == to;
    if (fromMatches && toMatches)
      return p.blend;
  }
  return defaultBlend_;
}

bool CameraStateDriver::ChangeState(const std::string& name, bool force) {
  const State* state = Find(name);
  if (!state) {
    Log::Warning("Camera state '" + name + "' is not a state of " + Owner().ToString() + "; it stays in '" +
                 current_ + "'.");
    return false;
  }
  // Returning before stateStart_ is touched lets a caller ask for the same state every frame
  // without resetting StateTime().
  if (name == current_ && !force)
    return false;
  const double now = World().Clock().GameTime();
  // Copied before current_ is overwritten, since an empty previous name is what marks the first
  // entry below.
  const std::string previous = current_;
  current_ = name;
  stateStart_ = now;
  // The very first state is a cut: there is no view to blend from.
  const CameraBlend blend = previous.empty() ? CameraBlend::Cut() : BlendBetween(previous, name);
  blender_.Show(state->camera.Get(), blend, now);
  return true;
}

double CameraStateDriver::StateTime() const {
  // Before any state is entered stateStart_ is still 0, so the subtraction would give the whole
  // game time.
  if (current_.empty())
    return 0.0;
  return World().Clock().GameTime() - stateStart_;
}

void CameraStateDriver::EnterFirstState() {
  if (current_.empty() && !states_.empty())
    ChangeState(states_.front().name);
}

void CameraStateDriver::UpdateOutput(double now) {
  EnterFirstState();
  // Runs before the real camera is checked, so the blend progresses and Output() stays current
  // without one.
  blender_.Update(now);
  Camera* camera = camera_.Get();
  if (!camera || !blender_.HasOutput())
    return;
  const CameraPose& pose = blender_.Output();
  camera->Owner().SetPosition(pose.position);
  camera->Owner().SetRotation(pose.rotation);
  camera->SetFieldOfView(pose.fieldOfView);
}

void CameraStateDriver::OnEnable() {
  rig_ = &CameraRig::Install(World());
  rig_->Register(*this);
}

void CameraStateDriver::OnDisable() {
  if (rig_)
    rig_->Unregister(*this);
  rig_ = nullptr;
}

}  // namespace engine
