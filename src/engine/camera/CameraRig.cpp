/*
 * Keeps the lists of virtual cameras, brains and state drivers and runs them once per frame from a
 * runtime hook. Drivers enter their first state, then cameras move, then brains and finally
 * drivers compute their outputs from the moved cameras. Components register themselves here, and
 * the lists hold Refs, so entries whose object is gone are passed over or erased.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraStateDriver.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  for (const auto& r : list) {
    if (r.Get() == &item)
      return;
  }
  list.emplace_back(&item);
}

// Also erases entries whose object is gone, so the list does not fill up with dead ones.
template <class T>
void Remove(std::vector<Ref<T>>& list, const T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return r.Raw() == &item || !r; });
}

// Returns plain pointers in a separate vector, so components may register or unregister during the
// walk without breaking the iteration.
template <class T>
std::vector<T*> Live(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  std::vector<T*> out;
  out.reserve(list.size());
  for (const auto& r : list) {
    T* t = r.Get();
    if (t && t->IsActiveAndEnabled())
      out.push_back(t);
  }
  return out;
}

}  // namespace

CameraRig& CameraRig::Install(Runtime& runtime) {
  CameraRig& rig = runtime.AddSystem<CameraRig>(runtime);
  // Install is called each time a brain is enabled; without this flag each call would add a hook
  // and Update would run several times per frame.
  if (!rig.hooked_) {
    rig.hooked_ = true;
    // Hooks are cleared before systems are destroyed, so the reference outlives the hook.
    runtime.AddHook(FramePhase::CameraRig, [&rig] { rig.Update(); });
  }
  return rig;
}

CameraRig* CameraRig::Of(const Runtime& runtime) {
  return runtime.GetSystem<CameraRig>();
}

// Removing before adding moves a camera that registers again to the end of the list. The returned
// number grows with each call and settles ties between brains' candidates: at equal priority, 5
// beats 3.
std::uint64_t CameraRig::Register(VirtualCamera& camera) {
  Remove(cameras_, camera);
  cameras_.emplace_back(&camera);
  return ++lastActivation_;
}

void CameraRig::Unregister(VirtualCamera& camera) {
  Remove(cameras_, camera);
}
void CameraRig::Register(CameraBrain& brain) {
  AddOnce(brains_, brain);
}
void CameraRig::Unregister(CameraBrain& brain) {
  Remove(brains_, brain);
}
void CameraRig::Register(CameraStateDriver& driver) {
  AddOnce(drivers_, driver);
}
void CameraRig::Unregister(CameraStateDriver& driver) {
  Remove(drivers_, driver);
}

std::vector<VirtualCamera*> CameraRig::Cameras() const {
  std::vector<VirtualCamera*> out;
  for (const auto& r : cameras_) {
    VirtualCamera* c = r.Get();
    if (c && c->IsActiveAndEnabled())
      out.push_back(c);
  }
  return out;
}

// A driver that is disabled or on an inactive object claims nothing, so its cameras become
// candidates for the brains again.
bool CameraRig::IsClaimedByDriver(const VirtualCamera& camera) const {
  return std::any_of(drivers_.begin(), drivers_.end(), [&](const Ref<CameraStateDriver>& d) {
    return d && d->IsActiveAndEnabled() && d->UsesCamera(camera);
  });
}

// Only a claimed camera can be on standby; an unclaimed one is updated every frame because a brain
// may choose it.
bool CameraRig::IsOnStandby(const VirtualCamera& camera) const {
  if (!IsClaimedByDriver(camera))
    return false;
  // Generic so that it serves drivers and brains alike. The outgoing camera counts as shown, since
  // a running blend still reads its pose.
  const auto shows = [&camera](const auto& ref) {
    const auto* shower = ref.Get();
    return shower && shower->IsActiveAndEnabled() &&
           (shower->LiveCamera() == &camera || shower->OutgoingCamera() == &camera);
  };
  return std::none_of(drivers_.begin(), drivers_.end(), shows) &&
         std::none_of(brains_.begin(), brains_.end(), shows);
}

void CameraRig::Update() {
  const float dt = runtime_.Clock().DeltaTime();
  const double now = runtime_.Clock().GameTime();
  // Walks copies and checks each entry again before the call: nothing is freed before the end of
  // the frame, but an earlier call may have disabled a later entry.
  const std::vector<CameraStateDriver*> drivers = Live(drivers_);
  for (CameraStateDriver* driver : drivers) {
    if (driver->IsAlive() && driver->IsActiveAndEnabled())
      driver->EnterFirstState();
  }
  for (VirtualCamera* camera : Live(cameras_)) {
    if (!camera->IsAlive() || !camera->IsActiveAndEnabled())
      continue;
    if (!standbyUpdates_ && IsOnStandby(*camera)) {
      camera->Snap();
      continue;
    }
    camera->UpdateState(dt);
  }
  for (CameraBrain* brain : Live(brains_)) {
    if (brain->IsAlive() && brain->IsActiveAndEnabled())
      brain->UpdateOutput(now);
  }
  for (CameraStateDriver* driver : drivers) {
    if (driver->IsAlive() && driver->IsActiveAndEnabled())
      driver->UpdateOutput(now);
  }
}

}  // namespace engine
