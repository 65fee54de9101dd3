#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/physics/bullet/BulletMath.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// Internal: one scene object's presence in the Bullet world. It holds the collision object (a
// btRigidBody while the object has an enabled Rigidbody, otherwise a static btCollisionObject),
// the shapes built from the object's colliders, and the pose last exchanged with the object,
// which is how game code's moves are told apart from the body's own motion.
//
// Owned by PhysicsWorld, which creates it when the object's first collider or rigid body enters
// and destroys it when the last one leaves. The Bullet object's user pointer points back here.
class PhysicsBody {
 public:
  PhysicsBody(btDiscreteDynamicsWorld& world, SceneObject& object);
  ~PhysicsBody();
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  SceneObject& Object() const { return *object_; }
  const std::vector<Collider*>& Colliders() const { return colliders_; }
  Rigidbody* Body() const { return rigidbody_; }
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void SetRigidbody(Rigidbody* rigidbody) { rigidbody_ = rigidbody; }
  bool Empty() const { return colliders_.empty() && !rigidbody_; }
  // The layer of the first collider; 0 without colliders.
  int Layer() const;

  // (Re)creates the Bullet object from the components, at the object's current pose and scale,
  // and adds it to the world with this filter. Velocities carry over from the previous Bullet
  // object, or come from the Rigidbody when there was none.
  void Build(int group, int mask);
  // Re-adds the object with a new filter, so that existing pairs are dropped and new ones found.
  void SetFilter(int group, int mask);

  btCollisionObject& CollisionObject() const { return *collisionObject_; }
  // Null while static.
  btRigidBody* RigidBody() const { return rigid_; }
  bool IsDynamic() const;
  bool IsKinematic() const;

  // Rigidbody settings to Bullet, each applied at once.
  void ApplyMass();
  void ApplyDamping();
  void ApplyGravity();
  void ApplyKinematic();
  void ApplyContinuous();
  void ApplySleepThresholds();

  // Before a step (or on SyncTransforms): teleports the body when game code moved the object,
  // then starts a pending kinematic move.
  void PushTransform();
  // Remembers what contacts of the coming step report as this body's velocity, and whether the
  // body moves in the step.
  void BeforeStep();
  // After a step: writes the pose to the object when the body moved.
  void PullPose();
  // Body and object both, now; velocity kept.
  void Teleport(const glm::vec3& position, const glm::quat& rotation);
  // A kinematic body's pose at the end of the next step; either may be null (unchanged).
  void SetMoveTarget(const glm::vec3* position, const glm::quat* rotation);
  glm::vec3 VelocityForContacts() const;

  // The collider of a shape index as Bullet reports it (the compound child index; ignored when
  // the body has a single shape); null when there is none.
  Collider* ColliderAt(int shapeIndex) const;
  // The shape of one collider and its world transform; false when the collider has no shape in
  // this body (a mesh on a rigid body).
  bool ShapeOf(const Collider& collider, const btCollisionShape*& shape, btTransform& transform) const;

 private:
  void Destroy();
  void AddToWorld();
  void RemoveFromWorld();
  void BuildShapes();
  void TeleportBody(const glm::vec3& position, const glm::quat& rotation);
  void RecordSyncedPose();
  btVector3 LocalInertia() const;

  btDiscreteDynamicsWorld* world_;
  SceneObject* object_;
  std::vector<Collider*> colliders_;  // in order of entry
  Rigidbody* rigidbody_ = nullptr;

  // Shapes: one per collider that has one (shapeColliders_ in the same order), held by a compound
  // when there are several or one is off-centre; root_ is what the collision object uses.
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<Collider*> shapeColliders_;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btEmptyShape> empty_;
  btCollisionShape* root_ = nullptr;
  float ccdRadius_ = 0.0f;

  std::unique_ptr<btCollisionObject> collisionObject_;
  btRigidBody* rigid_ = nullptr;  // collisionObject_ as a rigid body
  int group_ = 0;
  int mask_ = 0;
  bool inWorld_ = false;

  glm::vec3 syncedPosition_{0.0f};
  glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool moving_ = false;  // a kinematic move is pending or under way
  glm::vec3 movePosition_{0.0f};
  glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool awakeBeforeStep_ = false;
  glm::vec3 velocityBeforeStep_{0.0f};
};

}  // namespace engine
