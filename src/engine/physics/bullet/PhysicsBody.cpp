#include "engine/physics/bullet/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Bullet's box margin is 0.04 and lies inside the box; a thin box (a 2 cm wall) needs a smaller
// one or its inner dimensions turn negative.
constexpr float kDefaultMargin = 0.04f;

// Our drag k means v *= 1 / (1 + k dt) per step; Bullet applies v *= (1 - d)^dt per step.
// Equal when d = 1 - (1 + k dt)^(-1/dt). Bullet clamps damping to [0, 1].
float DampingFor(float drag) {
  const double dt = PhysicsWorld::kFixedDeltaTime;
  const double d = 1.0 - std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
  return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

bool IsZero(const glm::vec3& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

PhysicsBody::PhysicsBody(btDiscreteDynamicsWorld& world, SceneObject& object)
    : world_(&world), object_(&object) {}

PhysicsBody::~PhysicsBody() {
  Destroy();
}

void PhysicsBody::AddCollider(Collider& collider) {
  colliders_.push_back(&collider);
}

void PhysicsBody::RemoveCollider(Collider& collider) {
  std::erase(colliders_, &collider);
}

int PhysicsBody::Layer() const {
  return colliders_.empty() ? 0 : colliders_.front()->Layer();
}

bool PhysicsBody::IsDynamic() const {
  return rigid_ && !rigidbody_->IsKinematic();
}

bool PhysicsBody::IsKinematic() const {
  return rigid_ && rigidbody_->IsKinematic();
}

void PhysicsBody::Destroy() {
  RemoveFromWorld();
  collisionObject_.reset();
  rigid_ = nullptr;
  compound_.reset();
  shapes_.clear();
  shapeColliders_.clear();
  meshes_.clear();
  empty_.reset();
  root_ = nullptr;
}

void PhysicsBody::AddToWorld() {
  if (inWorld_ || !collisionObject_)
    return;
  if (rigid_) {
    world_->addRigidBody(rigid_, group_, mask_);
  } else {
    world_->addCollisionObject(collisionObject_.get(), group_, mask_);
  }
  inWorld_ = true;
}

void PhysicsBody::RemoveFromWorld() {
  if (!inWorld_)
    return;
  if (rigid_) {
    world_->removeRigidBody(rigid_);
  } else {
    world_->removeCollisionObject(collisionObject_.get());
  }
  inWorld_ = false;
}

void PhysicsBody::BuildShapes() {
  const glm::vec3 scale = glm::abs(object_->LossyScale());
  const float maxScale = std::max({scale.x, scale.y, scale.z});
  std::vector<glm::vec3> centers;
  ccdRadius_ = 0.0f;
  const auto keepRadius = [this](float r) { ccdRadius_ = ccdRadius_ == 0.0f ? r : std::min(ccdRadius_, r); };
  for (Collider* collider : colliders_) {
    std::unique_ptr<btCollisionShape> shape;
    switch (collider->ShapeKind()) {
      case Collider::Kind::Sphere: {
        const float r = static_cast<const SphereCollider*>(collider)->Radius() * maxScale;
        shape = std::make_unique<btSphereShape>(r);
        keepRadius(r);
        break;
      }
      case Collider::Kind::Box: {
        const glm::vec3 half = static_cast<const BoxCollider*>(collider)->Size() * scale * 0.5f;
        const float smallest = std::min({half.x, half.y, half.z});
        auto box = std::make_unique<btBoxShape>(ToBullet(half));
        box->setMargin(std::min(kDefaultMargin, 0.5f * smallest));
        shape = std::move(box);
        keepRadius(smallest);
        break;
      }
      case Collider::Kind::Mesh: {
        const auto* mesh = static_cast<const MeshCollider*>(collider);
        if (rigidbody_) {
          Log::Error("MeshCollider of '" + object_->Name() +
                     "' is on a rigid body; meshes are for static scenery only, so it is left out.");
          break;
        }
        if (mesh->TriangleCount() == 0)
          break;
        auto triangles = std::make_unique<btTriangleMesh>(true, false);
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
          triangles->addTriangle(ToBullet(v[idx[i]] * scale), ToBullet(v[idx[i + 1]] * scale),
                                 ToBullet(v[idx[i + 2]] * scale));
        }
        shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
        meshes_.push_back(std::move(triangles));
        break;
      }
    }
    if (!shape)
      continue;
    centers.push_back(collider->Center() * scale);
    shapes_.push_back(std::move(shape));
    shapeColliders_.push_back(collider);
    if (collider->Layer() != colliders_.front()->Layer()) {
      Log::Warning("The colliders of '" + object_->Name() +
                   "' are on different layers; the body uses layer " +
                   std::to_string(colliders_.front()->Layer()) + ".");
    }
  }

  if (shapes_.empty()) {
    empty_ = std::make_unique<btEmptyShape>();
    root_ = empty_.get();
  } else if (shapes_.size() == 1 && IsZero(centers.front())) {
    root_ = shapes_.front().get();
  } else {
    // Child i is the shape of shapeColliders_[i]: Bullet reports contacts and ray hits on a
    // compound by that index.
    compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(shapes_.size()));
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
      compound_->addChildShape(btTransform(btQuaternion::getIdentity(), ToBullet(centers[i])),
                               shapes_[i].get());
    }
    root_ = compound_.get();
  }
}

btVector3 PhysicsBody::LocalInertia() const {
  const float mass = rigidbody_->Mass();
  btVector3 inertia(0, 0, 0);
  if (shapes_.size() == 1) {
    // About the shape's own centre, also when it is off the object's origin (the body turns
    // about the object's origin all the same).
    shapes_.front()->calculateLocalInertia(mass, inertia);
  } else if (compound_) {
    compound_->calculateLocalInertia(mass, inertia);
  } else {
    // No shape: that of a solid ball of radius 0.5.
    const float i = 0.4f * mass * 0.25f;
    inertia.setValue(i, i, i);
  }
  return inertia;
}

void PhysicsBody::Build(int group, int mask) {
  glm::vec3 velocity(0.0f);
  glm::vec3 angularVelocity(0.0f);
  if (rigid_) {
    velocity = ToGlm(rigid_->getLinearVelocity());
    angularVelocity = ToGlm(rigid_->getAngularVelocity());
  } else if (rigidbody_) {
    velocity = rigidbody_->velocity_;
    angularVelocity = rigidbody_->angularVelocity_;
  }
  Destroy();
  group_ = group;
  mask_ = mask;
  BuildShapes();

  const glm::vec3 position = object_->Position();
  const glm::quat rotation = object_->Rotation();
  const btTransform pose = ToBullet(position, rotation);
  if (rigidbody_) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, root_, btVector3(0, 0, 0));
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    rigid_ = body.get();
    collisionObject_ = std::move(body);
  } else {
    collisionObject_ = std::make_unique<btCollisionObject>();
    collisionObject_->setCollisionShape(root_);
    collisionObject_->setWorldTransform(pose);
    collisionObject_->setInterpolationWorldTransform(pose);
  }
  collisionObject_->setUserPointer(this);
  // Every contact of ours goes through the contact-added callback, which sets the combined
  // materials of the colliders (so Bullet's own per-object friction and restitution stay unused).
  collisionObject_->setCollisionFlags(collisionObject_->getCollisionFlags() |
                                      btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);

  if (rigid_) {
    ApplyKinematic();  // mass, inertia and gravity too
    ApplyDamping();
    ApplyContinuous();
    ApplySleepThresholds();
    if (!rigidbody_->IsKinematic()) {
      rigid_->setLinearVelocity(ToBullet(velocity));
      rigid_->setAngularVelocity(ToBullet(angularVelocity));
    }
  }
  syncedPosition_ = position;
  syncedRotation_ = rotation;
  moving_ = false;
  velocityBeforeStep_ = velocity;
  AddToWorld();
  // addRigidBody sets the world's gravity on every body it adds.
  if (rigid_)
    ApplyGravity();
}

void PhysicsBody::SetFilter(int group, int mask) {
  group_ = group;
  mask_ = mask;
  RemoveFromWorld();
  AddToWorld();
  if (rigid_)
    ApplyGravity();
}

void PhysicsBody::ApplyMass() {
  if (!rigid_)
    return;
  if (rigidbody_->IsKinematic()) {
    rigid_->setMassProps(0.0f, btVector3(0, 0, 0));
    // setMassProps(0) marks the body static too, and a body that is static when added is left out
    // of the world's list of moving bodies, so it would never move once dynamic again. Kinematic
    // alone is what Bullet needs to derive its velocity and push others.
    rigid_->setCollisionFlags(rigid_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    rigid_->setMassProps(rigidbody_->Mass(), LocalInertia());
  }
  rigid_->updateInertiaTensor();
  // Bullet keeps gravity as a force (acceleration x mass), so it follows the mass.
  ApplyGravity();
}

void PhysicsBody::ApplyDamping() {
  if (!rigid_)
    return;
  rigid_->setDamping(DampingFor(rigidbody_->Drag()), DampingFor(rigidbody_->AngularDrag()));
}

void PhysicsBody::ApplyGravity() {
  if (!rigid_)
    return;
  if (rigidbody_->UseGravity()) {
    rigid_->setFlags(rigid_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid_->setGravity(world_->getGravity());
  } else {
    rigid_->setFlags(rigid_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid_->setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsBody::ApplyKinematic() {
  if (!rigid_)
    return;
  if (rigidbody_->IsKinematic()) {
    rigid_->setCollisionFlags(rigid_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid_->setLinearVelocity(btVector3(0, 0, 0));
    rigid_->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from its interpolation transform to its world
    // transform at each step: equal, the body stands still.
    rigid_->setInterpolationWorldTransform(rigid_->getWorldTransform());
    rigid_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rigid_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rigid_->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rigid_->setCollisionFlags(rigid_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid_->forceActivationState(ACTIVE_TAG);
    rigid_->setDeactivationTime(0.0f);
    moving_ = false;
  }
  ApplyMass();
}

void PhysicsBody::ApplyContinuous() {
  if (!rigid_)
    return;
  if (rigidbody_->ContinuousCollisionDetection() && ccdRadius_ > 0.0f) {
    rigid_->setCcdMotionThreshold(0.5f * ccdRadius_);
    rigid_->setCcdSweptSphereRadius(0.9f * ccdRadius_);
  } else {
    rigid_->setCcdMotionThreshold(0.0f);
    rigid_->setCcdSweptSphereRadius(0.0f);
  }
}

void PhysicsBody::ApplySleepThresholds() {
  if (!rigid_)
    return;
  rigid_->setSleepingThresholds(rigidbody_->SleepLinearThreshold(), rigidbody_->SleepAngularThreshold());
}

void PhysicsBody::RecordSyncedPose() {
  syncedPosition_ = object_->Position();
  syncedRotation_ = object_->Rotation();
}

void PhysicsBody::TeleportBody(const glm::vec3& position, const glm::quat& rotation) {
  const btTransform pose = ToBullet(position, rotation);
  collisionObject_->setWorldTransform(pose);
  collisionObject_->setInterpolationWorldTransform(pose);
  if (rigid_) {
    if (IsDynamic())
      rigid_->activate(true);
    moving_ = false;
  }
  // Ray casts before the next step see the new place too.
  if (inWorld_)
    world_->updateSingleAabb(collisionObject_.get());
}

void PhysicsBody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
  object_->SetPosition(position);
  object_->SetRotation(rotation);
  RecordSyncedPose();
  TeleportBody(position, rotation);
}

void PhysicsBody::SetMoveTarget(const glm::vec3* position, const glm::quat* rotation) {
  if (!moving_) {
    movePosition_ = ToGlm(collisionObject_->getWorldTransform().getOrigin());
    moveRotation_ = ToGlm(collisionObject_->getWorldTransform().getRotation());
  }
  if (position)
    movePosition_ = *position;
  if (rotation)
    moveRotation_ = *rotation;
  moving_ = true;
}

void PhysicsBody::PushTransform() {
  const glm::vec3 position = object_->Position();
  const glm::quat rotation = object_->Rotation();
  if (position != syncedPosition_ || rotation != syncedRotation_) {
    const bool wasMoving = moving_;
    TeleportBody(position, rotation);
    syncedPosition_ = position;
    syncedRotation_ = rotation;
    moving_ = wasMoving;
  }
  if (moving_) {
    // Only the world transform: Bullet derives the velocity that carries the kinematic body from
    // where it was (the interpolation transform) to the target during the step.
    collisionObject_->setWorldTransform(ToBullet(movePosition_, moveRotation_));
  }
}

void PhysicsBody::BeforeStep() {
  if (!rigid_)
    return;
  awakeBeforeStep_ = rigid_->isActive();
  velocityBeforeStep_ = ToGlm(rigid_->getLinearVelocity());
}

void PhysicsBody::PullPose() {
  if (!rigid_)
    return;
  if (rigidbody_->IsKinematic()) {
    if (!moving_)
      return;
    moving_ = false;
  } else if (!awakeBeforeStep_ && !rigid_->isActive()) {
    return;  // slept through the step
  }
  const btTransform& pose = rigid_->getWorldTransform();
  const glm::vec3 position = ToGlm(pose.getOrigin());
  const glm::quat rotation = ToGlm(pose.getRotation());
  object_->SetPosition(position);
  object_->SetRotation(rotation);
  if (object_->Parent()) {
    // Through a parent the object may not give back exactly what it was given; remember what it
    // gives, or the next step would take the difference for a move by game code.
    RecordSyncedPose();
  } else {
    syncedPosition_ = position;
    syncedRotation_ = rotation;
  }
}

glm::vec3 PhysicsBody::VelocityForContacts() const {
  if (!rigid_)
    return glm::vec3(0.0f);
  // A kinematic body's velocity is derived at the start of the step, so it is current.
  if (rigidbody_->IsKinematic())
    return ToGlm(rigid_->getLinearVelocity());
  return velocityBeforeStep_;
}

Collider* PhysicsBody::ColliderAt(int shapeIndex) const {
  if (shapeColliders_.empty())
    return nullptr;
  if (!compound_)
    return shapeColliders_.front();
  if (shapeIndex < 0 || static_cast<std::size_t>(shapeIndex) >= shapeColliders_.size())
    return shapeColliders_.front();
  return shapeColliders_[static_cast<std::size_t>(shapeIndex)];
}

bool PhysicsBody::ShapeOf(const Collider& collider, const btCollisionShape*& shape,
                          btTransform& transform) const {
  const auto it = std::find(shapeColliders_.begin(), shapeColliders_.end(), &collider);
  if (it == shapeColliders_.end())
    return false;
  const auto index = static_cast<int>(it - shapeColliders_.begin());
  if (compound_) {
    shape = compound_->getChildShape(index);
    transform = collisionObject_->getWorldTransform() * compound_->getChildTransform(index);
  } else {
    shape = root_;
    transform = collisionObject_->getWorldTransform();
  }
  return true;
}

}  // namespace engine
