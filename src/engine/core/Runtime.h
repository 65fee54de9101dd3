#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SteadyWallClock.h"
#include "engine/core/System.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"

namespace engine {

// Where a system (input, network, physics, camera rig, renderer) plugs into the frame.
enum class FramePhase { Input, NetworkReceive, Physics, CameraRig, Render };

// One running game world: its objects and components, scenes, templates, routines and clocks.
// A process normally has one; tests make a fresh one per case. The newest live runtime is
// Current(), which is what static services (Singleton<T>) and the routine awaitables consult.
//
// One frame (Step), in this order:
//   1. a pending scene load, and one step of a background load;
//   2. the clocks advance, then work posted to the main thread (MainThread) runs;
//   3. Input, then NetworkReceive hooks;
//   4. each 0.02 s fixed tick: Start of new components, FixedUpdate, then Physics hooks
//      (the physics step and its contact callbacks);
//   5. Start of new components, then Update;
//   6. routines;
//   7. LateUpdate;
//   8. CameraRig, then Render hooks;
//   9. end-of-frame routines;
//  10. destroyed objects are freed (nothing is freed earlier, so hooks and routines may
//      destroy anything, themselves included, at any point of the frame).
class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();
  void MakeCurrent();

  Time& Clock() { return time_; }
  const Time& Clock() const { return time_; }
  // Real seconds for waits that must not follow the game's pace (see WallClock); the steady clock
  // unless a test sets another. Shared, so that what is handed it (a transport) may outlive a swap.
  const engine::WallClock& WallClock() const { return *wallClock_; }
  const std::shared_ptr<const engine::WallClock>& SharedWallClock() const { return wallClock_; }
  // Null restores the steady clock.
  void SetWallClock(std::shared_ptr<const engine::WallClock> clock) {
    wallClock_ = clock ? std::move(clock) : std::make_shared<SteadyWallClock>();
  }
  RoutineScheduler& Routines() { return routines_; }
  SceneManager& Scenes() { return scenes_; }
  const SceneManager& Scenes() const { return scenes_; }
  Templates& TemplateRegistry() { return templates_; }

  // Systems: at most one of each type; they live until the runtime ends.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    static_assert(std::is_base_of_v<System, T>, "AddSystem needs a System type");
    if (T* existing = GetSystem<T>())
      return *existing;
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get()))
        return t;
    }
    return nullptr;
  }

  // Objects.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Builds a registered template below `parent`; null (and an error log) for an unknown name.
  SceneObject* Instantiate(const std::string& templateName, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const std::string& templateName, const glm::vec3& position,
                           const glm::quat& rotation, SceneObject* parent = nullptr);
  // Destroys the object, its descendants and their components: OnDisable and OnDestroy run now,
  // Refs read null from now on, the memory goes at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  // The first, or every, component of type T on an active object, in creation order.
  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_) {
      if (c && c->IsAlive() && c->Owner().ActiveInHierarchy()) {
        if (auto* t = dynamic_cast<T*>(c))
          return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_) {
      if (c && c->IsAlive() && c->Owner().ActiveInHierarchy()) {
        if (auto* t = dynamic_cast<T*>(c))
          out.push_back(t);
      }
    }
    return out;
  }
  // Active objects only.
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
  SceneObject* Find(const std::string& name) const;
  std::vector<SceneObject*> RootObjects() const;
  std::size_t LiveObjectCount() const;

  // Frames.
  void Step(double unscaledSeconds);
  bool InFrame() const { return inFrame_; }
  using HookId = std::uint64_t;
  HookId AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(HookId id);

  // While a template or scene is being built, Awake and OnEnable wait until the whole tree
  // exists, so that a component may find its siblings and children when it wakes.
  class BuildScope {
   public:
    explicit BuildScope(Runtime& runtime) : runtime_(runtime) { ++runtime_.buildDepth_; }
    ~BuildScope() { --runtime_.buildDepth_; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Runtime& runtime_;
  };
  bool IsBuilding() const { return buildDepth_ > 0; }
  // Wakes a tree built inside a BuildScope.
  void Wake(SceneObject& root);

  // Destroys every object that is not kept across scene loads; used by scene loading.
  void DestroySceneObjects();
  // Frees destroyed objects now; only safe outside of hooks and routines.
  void CollectGarbage();

 private:
  friend class SceneObject;
  friend class Component;

  struct Hook {
    HookId id;
    FramePhase phase;
    std::function<void()> run;
  };

  void RegisterComponent(Component& component);
  void RunHooks(FramePhase phase);
  void RunPendingStarts();
  // Something may have made a component that waits for its Start ready: awoken, enabled, active.
  void NoteActivityChange();
  // Calls the hook on each started, active and enabled component of the list, in the list's
  // order; components added meanwhile wait for the next pass.
  void RunComponentPass(const std::vector<Component*>& list, const char* name, void (Component::*hook)());
  template <class F>
  void Guarded(Component& component, const char* hook, F&& call);
  void CallAwake(Component& c);
  void CallOnEnable(Component& c);
  void CallOnDisable(Component& c);
  void CallOnDestroy(Component& c);
  void DestroyTree(SceneObject& object);
  // Live objects per tag, kept as objects are made, retagged and destroyed, so that a search for a
  // tag nothing carries (a routine that waits for one looks every frame) ends at once.
  void AddTagged(const std::string& tag) { ++tagCounts_[tag]; }
  void RemoveTagged(const std::string& tag);
  bool AnyTagged(const std::string& tag) const;

  Time time_;
  std::shared_ptr<const engine::WallClock> wallClock_ = std::make_shared<SteadyWallClock>();
  // Declared before the objects so that they are destroyed after them.
  std::vector<std::unique_ptr<System>> systems_;
  RoutineScheduler routines_;
  SceneManager scenes_;
  Templates templates_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::unordered_map<std::string, std::size_t> tagCounts_;
  std::vector<Component*> components_;  // creation order; null or dead entries until collected
  // The components whose type declares the hook, in creation order; dead ones until collected.
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> pendingStart_;
  std::vector<Hook> hooks_;
  HookId lastHookId_ = 0;
  int buildDepth_ = 0;
  bool startsMayBeReady_ = false;
  bool inFrame_ = false;
  bool garbage_ = false;
  bool shuttingDown_ = false;
};

}  // namespace engine
