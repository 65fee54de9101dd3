#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

class SceneObject;
class Runtime;
struct Collision;

// Behaviour attached to a scene object. The runtime calls the hooks:
//   Awake      once, when the component is added to an active object (or its object first
//              becomes active);
//   OnEnable   after Awake and whenever the component or its object becomes active again;
//   Start      once, before the first FixedUpdate or Update the component takes part in;
//   FixedUpdate every 0.02 s physics tick, before the physics step;
//   Update     once per frame; LateUpdate after the frame's routines;
//   OnDisable  when it or its object stops being active, and before OnDestroy;
//   OnDestroy  once, when it or its object is destroyed;
//   OnCollisionEnter when its object's collider starts touching another.
// An exception that leaves a hook is logged and stops only that call.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Owner() const { return *owner_; }
  Runtime& World() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Starts a routine owned by this component; its first step runs now. Refused (with a warning)
  // when the component's object is inactive or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::string name, Routine routine);
  void StopRoutine(const std::string& name);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Hooks; see above.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class SceneObject;
  friend class Runtime;

  // The per-frame hooks a component type declares itself (or inherits from a class between it
  // and Component): the frame passes visit only the components that have something to run.
  enum FrameHook : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  template <class T>
  static constexpr std::uint8_t FrameHooksOf();

  SceneObject* owner_ = nullptr;
  std::uint8_t frameHooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not since
  bool destroying_ = false;
};

// &T::Hook names the hook of the nearest class that declares it, so its type tells whether that
// is Component's own empty one. A hook hidden from here (declared private or protected) cannot
// be named; it is then taken as declared, which costs only calls to it.
template <class T>
constexpr std::uint8_t Component::FrameHooksOf() {
  std::uint8_t hooks = 0;
  if constexpr (requires { &T::FixedUpdate; }) {
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
      hooks |= kFixedUpdate;
  } else {
    hooks |= kFixedUpdate;
  }
  if constexpr (requires { &T::Update; }) {
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
      hooks |= kUpdate;
  } else {
    hooks |= kUpdate;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
      hooks |= kLateUpdate;
  } else {
    hooks |= kLateUpdate;
  }
  return hooks;
}

}  // namespace engine
