#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Runtime;

// A node of the scene: a name, a tag, an active flag, a transform relative to its parent, its
// children and its components. Created and destroyed through the Runtime, which owns it.
class SceneObject final : public Object {
 public:
  SceneObject(Runtime& runtime, std::string name);
  ~SceneObject() override;

  Runtime& World() const { return *runtime_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  // "name (SceneObject)", the printable form used in log texts.
  std::string ToString() const { return name_ + " (SceneObject)"; }

  bool ActiveSelf() const { return activeSelf_; }
  // This object and every ancestor active, and not destroyed.
  bool ActiveInHierarchy() const { return activeInHierarchy_ && IsAlive(); }
  void SetActive(bool active);

  // Objects kept across loads are not destroyed when another scene is loaded. Only a root
  // object can be kept; for a child the request is refused with a warning.
  void KeepAcrossSceneLoads();
  bool IsKeptAcrossSceneLoads() const { return keptAcrossLoads_; }
  int SceneHandle() const { return sceneHandle_; }

  // Transform. Rotations are unit quaternions; Euler angles are degrees (see MathUtil.h).
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++localPoseVersion_;
    MarkWorldStale();
  }
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = q;
    ++localPoseVersion_;
    MarkWorldStale();
  }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++localPoseVersion_;
    MarkWorldStale();
  }
  // Counts changes of the local transform and of the parent (a change of an ancestor's pose does
  // not count): while it stays the same, a root object's world pose has not changed.
  std::uint32_t LocalPoseVersion() const { return localPoseVersion_; }
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 EulerAngles() const;
  glm::vec3 LossyScale() const;
  glm::mat4 LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 Forward() const;  // +z of the object in world space
  glm::vec3 Right() const;    // +x
  glm::vec3 Up() const;       // +y
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Hierarchy.
  SceneObject* Parent() const { return parent_; }
  SceneObject& Root();
  // With worldPositionStays the world pose is kept, else the local one.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  const std::vector<SceneObject*>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  bool IsChildOf(const SceneObject& ancestor) const;
  // The first descendant (depth first, in child order, inactive ones included) with exactly
  // this name; null when there is none.
  SceneObject* FindDescendant(const std::string& name) const;
  // Every descendant with exactly this name, in the same order.
  std::vector<SceneObject*> FindDescendants(const std::string& name) const;
  // A direct child by name, or a path of child names separated by '/'.
  SceneObject* FindChild(const std::string& path) const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    static_cast<Component&>(ref).frameHooks_ = Component::FrameHooksOf<T>();
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->IsAlive()) {
        if (auto* t = dynamic_cast<T*>(c.get()))
          return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->IsAlive()) {
        if (auto* t = dynamic_cast<T*>(c.get()))
          out.push_back(t);
      }
    }
    return out;
  }
  // Without building a list: calls f(T&) on each live component of type T in creation order;
  // FindComponent stops at the first one `accept` says yes to and returns it. Neither function
  // may add or remove components of this object meanwhile.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (const auto& c : components_) {
      if (c->IsAlive()) {
        if (auto* t = dynamic_cast<T*>(c.get()))
          f(*t);
      }
    }
  }
  template <class T, class F>
  T* FindComponent(F&& accept) const {
    for (const auto& c : components_) {
      if (c->IsAlive()) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && accept(*t))
          return t;
      }
    }
    return nullptr;
  }
  // Searches this object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy())
      return nullptr;
    if (auto* t = GetComponent<T>())
      return t;
    for (auto* child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive))
        return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (auto* t = o->GetComponent<T>())
        return t;
    }
    return nullptr;
  }
  std::size_t ComponentCount() const { return components_.size(); }

 private:
  friend class Runtime;

  void Attach(std::unique_ptr<Component> component);
  void RemoveChild(SceneObject* child);
  void CollectSubtree(std::vector<SceneObject*>& out);
  // Runs OnEnable/OnDisable (and a pending Awake) for the subtree after an activity change.
  void PropagateActivity(bool nowActive);
  // After a change of this object's local transform or parent: its world matrices and those of
  // its subtree are computed again when next asked for.
  void MarkWorldStale();
  // Brings activeInHierarchy_ of this object and its subtree up to date after its own active
  // flag or its parent changed; before any hook runs, so hooks see the new state everywhere.
  void RefreshActivity();

  Runtime* runtime_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  // activeSelf_ of this object and all its ancestors: read by every frame pass for every
  // component, so kept rather than walked up each time.
  bool activeInHierarchy_ = true;
  bool keptAcrossLoads_ = false;
  bool destroying_ = false;
  int sceneHandle_ = 0;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // The world matrix and its inverse as last computed, each computed exactly as it would be
  // afresh. Stale ones: a stale object's whole subtree is stale too, so marking stops early.
  mutable glm::mat4 localToWorld_{1.0f};
  mutable glm::mat4 worldToLocal_{1.0f};
  std::uint32_t localPoseVersion_ = 0;
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
