/*
 * Keeps a tree of objects whose activity and world matrices are cached. Activity is pushed down at
 * once by RefreshActivity, and only afterwards does PropagateActivity run the component hooks.
 * Matrices work lazily: a change just marks the subtree stale, and the next read recomputes what
 * it needs up through the parents. SetParent touches both caches, so the order of its steps
 * matters.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_)
    return;
  // The runtime is told about the old tag while tag_ still holds it. A destroyed object only
  // stores the new string.
  if (IsAlive()) {
    runtime_->RemoveTagged(tag_);
    runtime_->AddTagged(tag);
  }
  tag_ = std::move(tag);
}

void SceneObject::RefreshActivity() {
  const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // The children depend on this object's state only: when it stays, theirs stays too.
  if (active == activeInHierarchy_)
    return;
  // Set before the recursion, because each child reads its parent's flag.
  activeInHierarchy_ = active;
  for (SceneObject* child : children_)
    child->RefreshActivity();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active)
    return;
  // Compares the effective state, not the own flag: under an inactive parent activeSelf_ changes
  // but no hook runs.
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  RefreshActivity();
  runtime_->NoteActivityChange();
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive && !destroying_)
    PropagateActivity(nowActive);
}

void SceneObject::PropagateActivity(bool nowActive) {
  // During a build the hooks wait; SceneManager wakes the new roots once its build scope has
  // ended.
  if (runtime_->IsBuilding())
    return;
  // Copy: hooks may add children or components.
  const auto components = [this] {
    std::vector<Component*> list;
    for (auto& c : components_)
      list.push_back(c.get());
    return list;
  }();
  for (Component* c : components) {
    if (!c->IsAlive() || c->destroying_)
      continue;
    if (nowActive) {
      if (!c->awoken_)
        runtime_->CallAwake(*c);
      // Checked after Awake, which may have disabled or destroyed the component.
      if (c->enabled_ && !c->enabledCalled_ && c->IsAlive())
        runtime_->CallOnEnable(*c);
    } else {
      if (c->enabledCalled_)
        runtime_->CallOnDisable(*c);
      // Also reached when OnEnable never ran, so routines of a disabled component stop too.
      c->StopAllRoutines();
    }
  }
  const auto children = children_;
  for (SceneObject* child : children) {
    // A child switched off itself was inactive before and after, so it is skipped. The parent test
    // leaves out children that a hook has moved elsewhere.
    if (child->IsAlive() && child->activeSelf_ && child->parent_ == this)
      child->PropagateActivity(nowActive);
  }
}

void SceneObject::KeepAcrossSceneLoads() {
  if (parent_) {
    Log::Warning("'" + name_ + "' can't be kept across scene loads: only root objects can.");
    return;
  }
  keptAcrossLoads_ = true;
}

glm::vec3 SceneObject::LocalEulerAngles() const {
  return QuatToEuler(localRotation_);
}

void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(EulerToQuat(degrees));
}

void SceneObject::MarkWorldStale() {
  if (worldStale_)
    return;
  worldStale_ = true;
  inverseStale_ = true;
  for (SceneObject* child : children_)
    child->MarkWorldStale();
}

glm::mat4 SceneObject::LocalToWorldMatrix() const {
  if (worldStale_) {
    // Scale applies first, then rotation, then translation: with scale 2 and position (1, 0, 0),
    // the local point (1, 0, 0) lands at (3, 0, 0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    // The parent first: it may be stale too, and then it is fresh before this one is.
    localToWorld_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
    worldStale_ = false;
  }
  return localToWorld_;
}

glm::mat4 SceneObject::WorldToLocalMatrix() const {
  // LocalToWorldMatrix clears only worldStale_, so the inverse needs its own flag to know that it
  // is behind a matrix already refreshed.
  if (inverseStale_ || worldStale_) {
    worldToLocal_ = glm::inverse(LocalToWorldMatrix());
    inverseStale_ = false;
  }
  return worldToLocal_;
}

glm::vec3 SceneObject::Position() const {
  return parent_ ? glm::vec3(parent_->LocalToWorldMatrix() * glm::vec4(localPosition_, 1.0f))
                 : localPosition_;
}

void SceneObject::SetPosition(const glm::vec3& world) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(world, 1.0f)) : world);
}

glm::quat SceneObject::Rotation() const {
  // Multiplies rotations up the chain instead of reading them from the matrix, where scale is
  // mixed in.
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void SceneObject::SetRotation(const glm::quat& world) {
  // Removes the parent's part: a world turn of 90 degrees about y under a parent turned 30 is
  // stored as 60. Normalizing keeps rounding errors from building up.
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world);
}

glm::vec3 SceneObject::EulerAngles() const {
  return QuatToEuler(Rotation());
}

glm::vec3 SceneObject::LossyScale() const {
  // A plain product that ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
  // degrees about z still reports (2, 1, 1), though its own y axis is the stretched one.
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 SceneObject::TransformDirection(const glm::vec3& local) const {
  // Rotation only, so the length is kept whatever the scale.
  return Rotation() * local;
}

glm::vec3 SceneObject::Forward() const {
  return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 SceneObject::Right() const {
  return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 SceneObject::Up() const {
  return Rotation() * glm::vec3(0, 1, 0);
}

void SceneObject::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldTarget - Position();
  // With the target at the object's own position there is no direction to normalize, so the
  // rotation stays as it is.
  if (glm::length(dir) < 1e-6f)
    return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // Within about 0.8 degrees of parallel the cross product below nearly vanishes. With the default
  // worldUp this happens when looking straight up or down, and z then serves as the up direction.
  if (std::abs(glm::dot(glm::normalize(up), f)) > 0.9999f)
    up = glm::vec3(0, 0, 1);
  // +z looks at the target, +y stays as close to `up` as it can.
  const glm::vec3 r = glm::normalize(glm::cross(up, f));
  // Already of unit length, as f and r are perpendicular unit vectors. For f = +z and up = +y, r
  // is +x and u is +y, which is the identity rotation.
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_)
    o = o->parent_;
  return *o;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (o == &ancestor)
      return true;
  }
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_)
    return;
  // IsChildOf counts an object as its own child, so this refuses the object itself as well as its
  // descendants. A cycle would make Root and the other upward walks endless.
  if (parent && (parent->IsChildOf(*this) || !parent->IsAlive())) {
    Log::Error("'" + name_ + "' can't become a child of '" + parent->name_ + "'.");
    return;
  }
  ++localPoseVersion_;
  const bool wasActive = ActiveInHierarchy();
  // The world pose has to be read while parent_ is still the old parent.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  if (parent_)
    parent_->RemoveChild(this);
  parent_ = parent;
  MarkWorldStale();
  if (parent_) {
    parent_->children_.push_back(this);
    sceneHandle_ = parent_->Root().sceneHandle_;
    // Only roots can be kept, so gaining a parent ends it; detaching later does not bring it back.
    keptAcrossLoads_ = false;
  }
  RefreshActivity();
  runtime_->NoteActivityChange();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // The inverse of LossyScale, axis by axis: world scale 6 under a parent scale of 3 gives 2. A
    // parent axis of 0 gives 0 rather than a division by zero.
    const glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
    SetLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f));
  }
  // Hooks come last, so they see the final parent, pose and activity.
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive)
    PropagateActivity(nowActive);
}

void SceneObject::RemoveChild(SceneObject* child) {
  std::erase(children_, child);
}

SceneObject* SceneObject::FindDescendant(const std::string& name) const {
  for (SceneObject* child : children_) {
    // Skips the whole subtree of a destroyed child, not just the child.
    if (!child->IsAlive())
      continue;
    if (child->name_ == name)
      return child;
    if (SceneObject* found = child->FindDescendant(name))
      return found;
  }
  return nullptr;
}

std::vector<SceneObject*> SceneObject::FindDescendants(const std::string& name) const {
  std::vector<SceneObject*> out;
  for (SceneObject* child : children_) {
    if (!child->IsAlive())
      continue;
    if (child->name_ == name)
      out.push_back(child);
    auto below = child->FindDescendants(name);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

SceneObject* SceneObject::FindChild(const std::string& path) const {
  const SceneObject* current = this;
  std::size_t start = 0;
  // For "a/b" the parts start at 0 and 2, and the next start, 4, is past the size 3 and ends the
  // loop. A missing part makes current null and so the result. An empty path looks for a child
  // with an empty name.
  while (current && start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    const SceneObject* next = nullptr;
    for (SceneObject* child : current->children_) {
      if (child->IsAlive() && child->name_ == part) {
        next = child;
        break;
      }
    }
    current = next;
    start = end + 1;
  }
  return const_cast<SceneObject*>(current);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  // Taken before the move; it stays valid because only the owning pointer changes place. The
  // component is in the list before Awake runs, so GetComponent already finds it there.
  Component& c = *component;
  components_.push_back(std::move(component));
  runtime_->RegisterComponent(c);
  if (!runtime_->IsBuilding() && ActiveInHierarchy()) {
    runtime_->CallAwake(c);
    if (c.enabled_ && c.IsAlive() && !c.enabledCalled_)
      runtime_->CallOnEnable(c);
  }
}

void SceneObject::CollectSubtree(std::vector<SceneObject*>& out) {
  // Parents are listed before their descendants.
  out.push_back(this);
  for (SceneObject* child : children_)
    child->CollectSubtree(out);
}

}  // namespace engine
