#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsBody;
class Rigidbody;
class Runtime;
class SceneObject;

// The rigid-body world of a runtime, over Bullet (which no header outside this folder sees).
//
// Each 0.02 s fixed tick, right after every component's FixedUpdate, the runtime's Physics hook
// runs Step():
//   1. objects that game code moved since the last step teleport their bodies (and kinematic
//      bodies take their MovePosition targets);
//   2. one Bullet step of exactly 0.02 s, no substeps;
//   3. dynamic bodies that moved write their pose to their objects;
//   4. contacts that began in this step are delivered to OnCollisionEnter on both objects.
//
// Contacts: a pair of colliders touches when any contact point between them is within
// kTouchDistance. A contact begins when a pair touches after a step and did not after the step
// before; it is reported once per pair (however many contact points or manifolds it has) and
// again after the pair has separated and touches anew. Only contacts involving a dynamic body are
// reported (static and kinematic colliders do not touch each other). Deliveries run in the order
// the colliders entered the world: by pair, the earlier collider's object first, each object's
// components in their order. A component may destroy objects or change bodies in
// OnCollisionEnter: later deliveries whose colliders or receivers are gone are skipped.
//
// Layers: every body has a layer 0..31 (its colliders'); two bodies collide when the collision
// matrix allows their layers (all pairs do at first). Ray casts take a mask of layers to hit and
// ignore the matrix.
class PhysicsWorld final : public System {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr int kLayerCount = 32;
  static constexpr std::uint32_t kAllLayers = 0xffffffffu;
  // Metres of separation under which two surfaces count as touching.
  static constexpr float kTouchDistance = 0.001f;
  // Longer rays are cut to this (metres): far enough for any scene, near enough for floats.
  static constexpr float kMaxRayDistance = 1.0e5f;

  // Adds the world to the runtime, with its Physics hook; returns the existing one when there is
  // one. Colliders and rigid bodies install it themselves when they first enter.
  static PhysicsWorld& Install(Runtime& runtime);
  static PhysicsWorld* Of(const Runtime& runtime);

  // Use Install; this does not hook the world into a runtime's frame.
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // m/s^2; (0, -9.81, 0) at first. Applies to every body that uses gravity, at once.
  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // The collision matrix, symmetric. Layers outside 0..31 are refused with an error.
  void SetLayerCollision(int a, int b, bool enabled);
  bool LayerCollision(int a, int b) const;
  static constexpr std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

  // The closest collider on a layer of `layerMask` along the ray within maxDistance metres. The
  // direction need not be of unit length. Poses are those of the last step or SyncTransforms().
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               std::uint32_t layerMask, RaycastHit& hit) const;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
               std::uint32_t layerMask = kAllLayers) const;
  // Every collider the ray passes into, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance,
                                     std::uint32_t layerMask = kAllLayers) const;

  // Teleports the bodies of objects that game code moved since the last step, now rather than at
  // the next step (for ray casts right after moving scenery).
  void SyncTransforms();

  // One tick; the runtime's Physics hook calls it. Call it directly only on a runtime that is not
  // stepped (tools, benchmarks).
  void Step();
  std::uint64_t StepCount() const { return stepCount_; }

  // Bullet collision objects in the world: one per object that has colliders or a rigid body.
  std::size_t CollisionObjectCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;

  struct Impl;

  void Enter(Collider& collider);
  void Leave(Collider& collider);
  void Enter(Rigidbody& rigidbody);
  void Leave(Rigidbody& rigidbody);
  // After a change of a body's colliders or shapes.
  void Rebuild(PhysicsBody& body);
  // After a change of a body's layer.
  void Refilter(PhysicsBody& body);
  PhysicsBody& BodyFor(SceneObject& object);
  void DropIfEmpty(PhysicsBody& body);
  void PushMovedTransforms();
  void PullPoses();
  void DetectContacts();
  void DeliverContacts();

  std::unique_ptr<Impl> impl_;
  std::array<std::uint32_t, kLayerCount> layerMasks_;
  std::uint32_t nextColliderId_ = 1;
  std::uint64_t stepCount_ = 0;
  bool hooked_ = false;
};

}  // namespace engine
