/*
 * Implements the enabled switch, which decides when the runtime is asked for Awake, OnEnable and
 * OnDisable, and passes routine calls on to the world's scheduler. Everything that reaches the
 * runtime goes through the owner, so the component must be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

Runtime& Component::World() const {
  return owner_->World();
}

void Component::SetEnabled(bool enabled) {
  // During destruction the flag is still stored, but no hook is called.
  if (enabled_ == enabled || destroying_) {
    enabled_ = enabled;
    return;
  }
  enabled_ = enabled;
  Runtime& rt = World();
  rt.NoteActivityChange();
  if (!owner_->ActiveInHierarchy() || rt.IsBuilding())
    return;
  if (enabled) {
    if (!awoken_)
      rt.CallAwake(*this);
    // Tested after Awake has run, so an OnEnable already delivered by then is not repeated.
    if (!enabledCalled_)
      rt.CallOnEnable(*this);
  } else if (enabledCalled_) {
    rt.CallOnDisable(*this);
  }
}

bool Component::IsActiveAndEnabled() const {
  return IsAlive() && enabled_ && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return StartRoutine(std::string(), std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string name, Routine routine) {
  // enabled_ is not tested: a disabled component on an active object can still start routines.
  if (!IsAlive() || destroying_ || !owner_->ActiveInHierarchy()) {
    Log::Warning("Routine" + (name.empty() ? std::string() : " '" + name + "'") +
                 " couldn't be started because '" + owner_->Name() + "' is inactive or destroyed.");
    return {};
  }
  return World().Routines().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(const std::string& name) {
  World().Routines().Stop(*this, name);
}

void Component::StopRoutine(RoutineHandle handle) {
  World().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  World().Routines().StopAll(*this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return World().Routines().IsRunning(handle);
}

}  // namespace engine
