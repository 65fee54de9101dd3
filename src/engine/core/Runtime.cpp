#include "engine/core/Runtime.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {
namespace {

Runtime*& CurrentSlot() {
  static Runtime* current = nullptr;
  return current;
}

}  // namespace

Runtime::Runtime() : routines_(time_), scenes_(*this) {
  CurrentSlot() = this;
}

Runtime::~Runtime() {
  // Shutting down: every object is destroyed with its hooks (services learn that the
  // application quits through OnDestroy), then the memory is freed.
  shuttingDown_ = true;
  routines_.StopEverything();
  std::vector<SceneObject*> roots = RootObjects();
  for (SceneObject* root : roots)
    Destroy(*root);
  CollectGarbage();
  hooks_.clear();
  // Systems go last, newest first: a later system may use an earlier one while it shuts down.
  while (!systems_.empty())
    systems_.pop_back();
  if (CurrentSlot() == this)
    CurrentSlot() = nullptr;
}

Runtime* Runtime::Current() {
  return CurrentSlot();
}

void Runtime::MakeCurrent() {
  CurrentSlot() = this;
}

SceneObject& Runtime::CreateObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects_.back();
  object.sceneHandle_ = scenes_.ActiveScene().handle;
  AddTagged(object.tag_);
  if (parent)
    object.SetParent(parent, false);
  return object;
}

SceneObject* Runtime::Instantiate(const std::string& templateName, SceneObject* parent) {
  const Templates::Builder* builder = templates_.Find(templateName);
  if (!builder) {
    Log::Error("Template '" + templateName + "' is not registered; nothing was created.");
    return nullptr;
  }
  SceneObject* root = nullptr;
  {
    BuildScope scope(*this);
    root = &CreateObject(templateName, parent);
    try {
      (*builder)(*root);
    } catch (const std::exception& e) {
      Log::Error("Template '" + templateName + "' failed to build: " + e.what());
    }
  }
  if (!root->IsAlive())
    return nullptr;
  Wake(*root);
  return root->IsAlive() ? root : nullptr;
}

SceneObject* Runtime::Instantiate(const std::string& templateName, const glm::vec3& position,
                                  const glm::quat& rotation, SceneObject* parent) {
  // Placed before it wakes, so Awake already sees the final pose.
  const Templates::Builder* builder = templates_.Find(templateName);
  if (!builder) {
    Log::Error("Template '" + templateName + "' is not registered; nothing was created.");
    return nullptr;
  }
  SceneObject* root = nullptr;
  {
    BuildScope scope(*this);
    root = &CreateObject(templateName, parent);
    try {
      (*builder)(*root);
    } catch (const std::exception& e) {
      Log::Error("Template '" + templateName + "' failed to build: " + e.what());
    }
    root->SetPosition(position);
    root->SetRotation(rotation);
  }
  if (!root->IsAlive())
    return nullptr;
  Wake(*root);
  return root->IsAlive() ? root : nullptr;
}

void Runtime::Wake(SceneObject& root) {
  if (!IsBuilding() && root.IsAlive() && root.ActiveInHierarchy())
    root.PropagateActivity(true);
}

void Runtime::Destroy(SceneObject& object) {
  if (!object.IsAlive() || object.destroying_)
    return;
  DestroyTree(object);
}

void Runtime::DestroyTree(SceneObject& object) {
  std::vector<SceneObject*> tree;
  object.CollectSubtree(tree);
  for (SceneObject* o : tree)
    o->destroying_ = true;
  // Hooks first, for the whole tree, while every part of it still reads as alive.
  for (SceneObject* o : tree) {
    std::vector<Component*> components;
    for (auto& c : o->components_)
      components.push_back(c.get());
    for (Component* c : components) {
      if (!c->IsAlive() || c->destroying_)
        continue;
      c->destroying_ = true;
      if (c->enabledCalled_)
        CallOnDisable(*c);
      routines_.StopAll(*c);
      if (c->awoken_)
        CallOnDestroy(*c);
    }
  }
  if (object.parent_)
    object.parent_->RemoveChild(&object);
  object.parent_ = nullptr;
  object.MarkWorldStale();
  for (SceneObject* o : tree) {
    for (auto& c : o->components_)
      c->MarkDead();
    o->MarkDead();
    RemoveTagged(o->tag_);
  }
  garbage_ = true;
}

void Runtime::Destroy(Component& component) {
  if (!component.IsAlive() || component.destroying_)
    return;
  component.destroying_ = true;
  if (component.enabledCalled_)
    CallOnDisable(component);
  routines_.StopAll(component);
  if (component.awoken_)
    CallOnDestroy(component);
  component.MarkDead();
  garbage_ = true;
}

void Runtime::DestroySceneObjects() {
  for (SceneObject* root : RootObjects()) {
    if (!root->keptAcrossLoads_)
      Destroy(*root);
  }
}

void Runtime::CollectGarbage() {
  if (!garbage_)
    return;
  garbage_ = false;
  const auto isDead = [](Component* c) { return !c->IsAlive(); };
  std::erase_if(components_, isDead);
  std::erase_if(fixedUpdaters_, isDead);
  std::erase_if(updaters_, isDead);
  std::erase_if(lateUpdaters_, isDead);
  std::erase_if(pendingStart_, isDead);
  for (auto& o : objects_) {
    if (o->IsAlive()) {
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
      std::erase_if(o->children_, [](SceneObject* child) { return !child->IsAlive(); });
    }
  }
  // Detach the dead before freeing any: a destructor must never see a freed neighbour.
  std::vector<std::unique_ptr<SceneObject>> dead;
  for (auto& o : objects_) {
    if (!o->IsAlive())
      dead.push_back(std::move(o));
  }
  std::erase(objects_, nullptr);
  dead.clear();
}

void Runtime::RemoveTagged(const std::string& tag) {
  if (auto it = tagCounts_.find(tag); it != tagCounts_.end() && --it->second == 0)
    tagCounts_.erase(it);
}

bool Runtime::AnyTagged(const std::string& tag) const {
  return tagCounts_.contains(tag);
}

SceneObject* Runtime::FindWithTag(const std::string& tag) const {
  if (!AnyTagged(tag))
    return nullptr;
  for (const auto& o : objects_) {
    if (o->IsAlive() && o->tag_ == tag && o->ActiveInHierarchy())
      return o.get();
  }
  return nullptr;
}

std::vector<SceneObject*> Runtime::FindObjectsWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  if (!AnyTagged(tag))
    return out;
  for (const auto& o : objects_) {
    if (o->IsAlive() && o->tag_ == tag && o->ActiveInHierarchy())
      out.push_back(o.get());
  }
  return out;
}

SceneObject* Runtime::Find(const std::string& name) const {
  for (const auto& o : objects_) {
    if (o->IsAlive() && o->name_ == name && o->ActiveInHierarchy())
      return o.get();
  }
  return nullptr;
}

std::vector<SceneObject*> Runtime::RootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (o->IsAlive() && !o->parent_)
      out.push_back(o.get());
  }
  return out;
}

std::size_t Runtime::LiveObjectCount() const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsAlive(); }));
}

Runtime::HookId Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
  hooks_.push_back(Hook{++lastHookId_, phase, std::move(hook)});
  return lastHookId_;
}

void Runtime::RemoveHook(HookId id) {
  for (auto& h : hooks_) {
    if (h.id == id)
      h.run = nullptr;
  }
}

void Runtime::RunHooks(FramePhase phase) {
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].run)
      continue;
    auto run = hooks_[i].run;  // a hook may add or remove hooks
    try {
      run();
    } catch (const std::exception& e) {
      Log::Error(std::string("A frame system failed: ") + e.what());
    }
  }
  std::erase_if(hooks_, [](const Hook& h) { return !h.run; });
}

void Runtime::RegisterComponent(Component& component) {
  components_.push_back(&component);
  if (component.frameHooks_ & Component::kFixedUpdate)
    fixedUpdaters_.push_back(&component);
  if (component.frameHooks_ & Component::kUpdate)
    updaters_.push_back(&component);
  if (component.frameHooks_ & Component::kLateUpdate)
    lateUpdaters_.push_back(&component);
  pendingStart_.push_back(&component);
  NoteActivityChange();
}

// Runs for every component in every frame pass, so the message is made only when the call failed
// (the object's memory lasts until the end of the frame, whatever the call did).
template <class F>
void Runtime::Guarded(Component& component, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string(hook) + " of '" + component.Owner().Name() + "' failed: " + e.what());
  } catch (...) {
    Log::Error(std::string(hook) + " of '" + component.Owner().Name() + "' failed.");
  }
}

void Runtime::CallAwake(Component& c) {
  c.awoken_ = true;
  NoteActivityChange();
  Guarded(c, "Awake", [&] { c.Awake(); });
}

void Runtime::CallOnEnable(Component& c) {
  c.enabledCalled_ = true;
  NoteActivityChange();
  Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void Runtime::CallOnDisable(Component& c) {
  c.enabledCalled_ = false;
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::CallOnDestroy(Component& c) {
  Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void Runtime::NoteActivityChange() {
  startsMayBeReady_ = true;
}

void Runtime::RunPendingStarts() {
  // Waiting components become ready only through a change that notes itself; without one the
  // list (often long: hidden panels never shown) need not be looked through again.
  if (pendingStart_.empty() || !startsMayBeReady_)
    return;
  startsMayBeReady_ = false;
  // Components that are not active yet keep waiting for their Start, in place: most calls find
  // nothing ready, and then nothing is allocated.
  std::vector<Component*> ready;
  auto waiting = pendingStart_.begin();
  for (Component* c : pendingStart_) {
    if (!c->IsAlive())
      continue;
    if (c->awoken_ && c->IsActiveAndEnabled()) {
      ready.push_back(c);
    } else {
      *waiting++ = c;
    }
  }
  pendingStart_.erase(waiting, pendingStart_.end());
  // Starts may add components, which then wait behind those already waiting; a component that
  // an earlier Start of the batch deactivated or disabled waits again, for its next activation.
  for (Component* c : ready) {
    if (c->started_ || !c->IsAlive())
      continue;
    if (c->IsActiveAndEnabled()) {
      c->started_ = true;
      Guarded(*c, "Start", [&] { c->Start(); });
    } else {
      pendingStart_.push_back(c);
    }
  }
}

void Runtime::RunComponentPass(const std::vector<Component*>& list, const char* name,
                               void (Component::*hook)()) {
  // By index: a hook may add components, and the list may move when it grows.
  const std::size_t count = list.size();
  for (std::size_t k = 0; k < count; ++k) {
    Component* c = list[k];
    if (c->started_ && c->enabled_ && c->IsAlive() && c->owner_->ActiveInHierarchy())
      Guarded(*c, name, [&] { (c->*hook)(); });
  }
}

void Runtime::Step(double unscaledSeconds) {
  MakeCurrent();
  scenes_.ProcessPending();
  inFrame_ = true;
  time_.BeginFrame(unscaledSeconds);
  // Answers of platform services and worker threads, so they see this frame's clocks.
  MainThread::RunPending();

  RunHooks(FramePhase::Input);
  RunHooks(FramePhase::NetworkReceive);

  const int ticks = time_.TakeFixedSteps();
  for (int i = 0; i < ticks; ++i) {
    RunPendingStarts();
    time_.BeginFixedStep();
    RunComponentPass(fixedUpdaters_, "FixedUpdate", &Component::FixedUpdate);
    RunHooks(FramePhase::Physics);
    time_.EndFixedStep();
  }

  RunPendingStarts();
  RunComponentPass(updaters_, "Update", &Component::Update);

  routines_.Resume(RoutineScheduler::Pass::Frame);

  RunComponentPass(lateUpdaters_, "LateUpdate", &Component::LateUpdate);

  RunHooks(FramePhase::CameraRig);
  RunHooks(FramePhase::Render);

  routines_.Resume(RoutineScheduler::Pass::EndOfFrame);

  inFrame_ = false;
  CollectGarbage();
}

}  // namespace engine
