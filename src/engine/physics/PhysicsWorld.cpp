#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/ContactMaterials.h"
#include "engine/physics/bullet/PhysicsBody.h"

namespace engine {
namespace {

// Static and kinematic bodies never push each other: skip their narrow phase (and so their
// contacts) the way Bullet's default broadphase filter would.
class ContactDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
      return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Bullet answers a fast body in two ways: predictive contacts made before the solver runs, and
// clamping the body's motion at the first surface its swept sphere meets. Predictive contacts are
// made with restitution 0 (and friction multiplied) and bypass the contact-added callback, so a
// fast ball would land dead whatever its bounciness. Without them the clamp still stops the ball
// at the surface, and the next step's ordinary contact bounces it with the combined materials.
//
// Before the solver runs, every contact point gets its materials again (see ContactMaterials.h).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void solveConstraints(btContactSolverInfo& solverInfo) override {
    RefreshContactMaterials(*getDispatcher());
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
  }

 protected:
  void createPredictiveContacts(btScalar /*timeStep*/) override { releasePredictiveContacts(); }
};

// Ray filter: the hit object's layer (its group bit) must be in the mask; the collision matrix
// plays no part. Objects that are not ours are ignored.
bool RayAccepts(const btBroadphaseProxy* proxy, std::uint32_t layerMask) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0 && object &&
         object->getUserPointer();
}

// For a compound the shape info carries the child index, for a mesh the triangle index.
int ShapeIndexOf(const btCollisionWorld::LocalRayResult& result) {
  return result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
}

struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
  ClosestHit(const btVector3& from, const btVector3& to, std::uint32_t mask)
      : ClosestRayResultCallback(from, to), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return RayAccepts(proxy, layerMask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    shapeIndex = ShapeIndexOf(result);
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  std::uint32_t layerMask;
  int shapeIndex = -1;
};

struct EveryHit final : btCollisionWorld::AllHitsRayResultCallback {
  EveryHit(const btVector3& from, const btVector3& to, std::uint32_t mask)
      : AllHitsRayResultCallback(from, to), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return RayAccepts(proxy, layerMask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    shapeIndices.push_back(ShapeIndexOf(result));
    return AllHitsRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  std::uint32_t layerMask;
  std::vector<int> shapeIndices;
};

RaycastHit MakeHit(const btCollisionObject& object, int shapeIndex, const btVector3& point,
                   const btVector3& normal, float distance) {
  RaycastHit hit;
  const auto* body = static_cast<const PhysicsBody*>(object.getUserPointer());
  hit.point = ToGlm(point);
  const btScalar length = normal.length();
  hit.normal = length > 0 ? ToGlm(normal / length) : glm::vec3(0.0f);
  hit.distance = distance;
  hit.collider = body->ColliderAt(shapeIndex);
  hit.object = &body->Object();
  hit.rigidbody = body->Body();
  return hit;
}

// Checks a ray's arguments and gives the unit direction and the clamped length.
bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float& maxDistance, glm::vec3& unit) {
  const float length =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f))
    return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return false;
  unit = direction / length;
  maxDistance = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  return true;
}

// A pair of colliders touching after a step. Keys order pairs by the entry order of their
// colliders: (lower id << 32) | higher id.
struct Touch {
  std::uint64_t key;
  std::uint32_t found;  // order of discovery, so that the first manifold of a pair is kept
  Collider* low;
  Collider* high;
  const btManifoldPoint* point;
  bool lowIsBody0;
};

struct PendingContact {
  Ref<Collider> self;
  Collision collision;
};

}  // namespace

namespace {

// Bullet's pools hold 4096 contact manifolds and 4096 collision algorithms up front (4.4 MB); a
// court has a few dozen touching pairs at most. A full pool hands out heap memory instead, so the
// size changes no result, only what is held from the start.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  ContactDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // Declared after the world: bodies leave it before it goes. In order of creation, which is the
  // order of every per-step pass (and so part of what makes runs repeat exactly).
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::unordered_map<const SceneObject*, PhysicsBody*> byObject;
  // Touching pairs of the last step (sorted by key) and of this one; swapped each step so that
  // neither allocates once warm.
  std::vector<Touch> previous;
  std::vector<Touch> current;
  std::vector<PendingContact> pending;
};

PhysicsWorld& PhysicsWorld::Install(Runtime& runtime) {
  PhysicsWorld& world = runtime.AddSystem<PhysicsWorld>();
  if (!world.hooked_) {
    world.hooked_ = true;
    // Hooks are cleared before systems are destroyed, so the reference outlives the hook.
    runtime.AddHook(FramePhase::Physics, [&world] { world.Step(); });
  }
  return world;
}

PhysicsWorld* PhysicsWorld::Of(const Runtime& runtime) {
  return runtime.GetSystem<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  layerMasks_.fill(kAllLayers);
  InstallContactMaterials();
  impl_->world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
}

PhysicsWorld::~PhysicsWorld() {
  // Objects go before systems, so every component has left already; anything still here was
  // never told (a component freed without its hooks): detach it so it cannot reach back.
  for (auto& body : impl_->bodies) {
    for (Collider* c : body->Colliders()) {
      c->world_ = nullptr;
      c->body_ = nullptr;
    }
    if (Rigidbody* r = body->Body()) {
      r->world_ = nullptr;
      r->body_ = nullptr;
    }
  }
}

glm::vec3 PhysicsWorld::Gravity() const {
  return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    Log::Warning("PhysicsWorld: a non-finite gravity was refused.");
    return;
  }
  impl_->world.setGravity(ToBullet(gravity));
  // Bullet updates only awake bodies; sleeping ones would wake with the old gravity.
  for (auto& body : impl_->bodies)
    body->ApplyGravity();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool enabled) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Error("PhysicsWorld: layers " + std::to_string(a) + " and " + std::to_string(b) +
               " refused; layers are 0 to 31.");
    return;
  }
  if (LayerCollision(a, b) == enabled)
    return;
  if (enabled) {
    layerMasks_[a] |= LayerBit(b);
    layerMasks_[b] |= LayerBit(a);
  } else {
    layerMasks_[a] &= ~LayerBit(b);
    layerMasks_[b] &= ~LayerBit(a);
  }
  for (auto& body : impl_->bodies) {
    const int layer = body->Layer();
    if (layer == a || layer == b)
      Refilter(*body);
  }
}

bool PhysicsWorld::LayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    return false;
  return (layerMasks_[a] & LayerBit(b)) != 0;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit) const {
  glm::vec3 unit;
  if (!PrepareRay(origin, direction, maxDistance, unit))
    return false;
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + unit * maxDistance);
  ClosestHit result(from, to, layerMask);
  impl_->world.rayTest(from, to, result);
  if (!result.hasHit())
    return false;
  hit = MakeHit(*result.m_collisionObject, result.shapeIndex, result.m_hitPointWorld, result.m_hitNormalWorld,
                result.m_closestHitFraction * maxDistance);
  return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask) const {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance,
                                                 std::uint32_t layerMask) const {
  std::vector<RaycastHit> hits;
  glm::vec3 unit;
  if (!PrepareRay(ray.origin, ray.direction, maxDistance, unit))
    return hits;
  const btVector3 from = ToBullet(ray.origin);
  const btVector3 to = ToBullet(ray.origin + unit * maxDistance);
  EveryHit result(from, to, layerMask);
  impl_->world.rayTest(from, to, result);
  for (int i = 0; i < result.m_collisionObjects.size(); ++i) {
    hits.push_back(MakeHit(*result.m_collisionObjects[i], result.shapeIndices[static_cast<std::size_t>(i)],
                           result.m_hitPointWorld[i], result.m_hitNormalWorld[i],
                           result.m_hitFractions[i] * maxDistance));
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  return hits;
}

std::size_t PhysicsWorld::CollisionObjectCount() const {
  return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::SyncTransforms() {
  for (auto& body : impl_->bodies)
    body->PushTransform();
}

void PhysicsWorld::Step() {
  PushMovedTransforms();
  // One step of exactly the fixed length: maxSubSteps 0 makes Bullet step once by the given time.
  impl_->world.stepSimulation(kFixedDeltaTime, 0);
  ++stepCount_;
  PullPoses();
  DetectContacts();
  DeliverContacts();
}

void PhysicsWorld::PushMovedTransforms() {
  for (auto& body : impl_->bodies) {
    body->PushTransform();
    body->BeforeStep();
  }
}

void PhysicsWorld::PullPoses() {
  for (auto& body : impl_->bodies)
    body->PullPose();
}

void PhysicsWorld::DetectContacts() {
  std::vector<Touch>& current = impl_->current;
  current.clear();
  btDispatcher& dispatcher = impl_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  std::uint32_t found = 0;
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0)
      continue;
    const auto* body0 = static_cast<const PhysicsBody*>(manifold->getBody0()->getUserPointer());
    const auto* body1 = static_cast<const PhysicsBody*>(manifold->getBody1()->getUserPointer());
    if (!body0 || !body1 || !(body0->IsDynamic() || body1->IsDynamic()))
      continue;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (point.getDistance() > kTouchDistance)
        continue;
      Collider* c0 = body0->ColliderAt(point.m_index0);
      Collider* c1 = body1->ColliderAt(point.m_index1);
      if (!c0 || !c1 || c0 == c1)
        continue;
      const bool lowIs0 = c0->id_ < c1->id_;
      Collider* low = lowIs0 ? c0 : c1;
      Collider* high = lowIs0 ? c1 : c0;
      const std::uint64_t key = (static_cast<std::uint64_t>(low->id_) << 32) | high->id_;
      current.push_back(Touch{key, found++, low, high, &point, lowIs0});
    }
  }
  // One entry per pair, the first found: a manifold holds up to four points, a compound body has
  // a manifold per touching child, and Bullet's predictive CCD contacts (turned off above) would
  // add a second manifold for the same pair.
  std::sort(current.begin(), current.end(), [](const Touch& a, const Touch& b) {
    return a.key != b.key ? a.key < b.key : a.found < b.found;
  });
  current.erase(std::unique(current.begin(), current.end(),
                            [](const Touch& a, const Touch& b) { return a.key == b.key; }),
                current.end());

  // Pairs touching now and not after the last step began touching in this one.
  const std::vector<Touch>& previous = impl_->previous;
  std::size_t k = 0;
  for (const Touch& touch : current) {
    while (k < previous.size() && previous[k].key < touch.key)
      ++k;
    if (k < previous.size() && previous[k].key == touch.key)
      continue;
    const btManifoldPoint& point = *touch.point;
    const glm::vec3 where = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    // Bullet's normal points from body 1 towards body 0.
    const glm::vec3 towards0 = ToGlm(point.m_normalWorldOnB);
    const glm::vec3 towardsLow = touch.lowIsBody0 ? towards0 : -towards0;
    const glm::vec3 lowVelocity = touch.low->body_->VelocityForContacts();
    const glm::vec3 highVelocity = touch.high->body_->VelocityForContacts();
    const auto side = [&](Collider& self, Collider& other, const glm::vec3& normal,
                          const glm::vec3& relative) {
      PendingContact contact;
      contact.self = &self;
      contact.collision.collider = &other;
      contact.collision.object = &other.Owner();
      contact.collision.rigidbody = other.body_->Body();
      contact.collision.tag = other.Owner().Tag();
      contact.collision.thisCollider = &self;
      contact.collision.point = where;
      contact.collision.normal = normal;
      contact.collision.relativeVelocity = relative;
      impl_->pending.push_back(std::move(contact));
    };
    side(*touch.low, *touch.high, towardsLow, lowVelocity - highVelocity);
    side(*touch.high, *touch.low, -towardsLow, highVelocity - lowVelocity);
  }
  // Manifold points are not valid beyond this step; only the keys are read next time.
  std::swap(impl_->previous, impl_->current);
}

void PhysicsWorld::DeliverContacts() {
  if (impl_->pending.empty())
    return;
  // Taken out first: a receiver may cause anything, even another world step in a tool.
  std::vector<PendingContact> pending;
  pending.swap(impl_->pending);
  std::vector<Component*> receivers;
  for (const PendingContact& contact : pending) {
    Collider* self = contact.self.Get();
    if (!self || !contact.collision.collider)
      continue;
    SceneObject& object = self->Owner();
    receivers = object.GetComponents<Component>();
    for (Component* receiver : receivers) {
      // Anything earlier may have destroyed or disabled the receiver, or either collider.
      if (!receiver->IsActiveAndEnabled() || !contact.self || !contact.collision.collider)
        continue;
      try {
        receiver->OnCollisionEnter(contact.collision);
      } catch (const std::exception& e) {
        Log::Error("OnCollisionEnter of '" + object.Name() + "' failed: " + e.what());
      } catch (...) {
        Log::Error("OnCollisionEnter of '" + object.Name() + "' failed.");
      }
    }
  }
  pending.clear();
  // Keep the larger buffer for the next step.
  if (impl_->pending.empty())
    impl_->pending.swap(pending);
}

PhysicsBody& PhysicsWorld::BodyFor(SceneObject& object) {
  auto it = impl_->byObject.find(&object);
  if (it != impl_->byObject.end())
    return *it->second;
  impl_->bodies.push_back(std::make_unique<PhysicsBody>(impl_->world, object));
  PhysicsBody& body = *impl_->bodies.back();
  impl_->byObject.emplace(&object, &body);
  return body;
}

void PhysicsWorld::DropIfEmpty(PhysicsBody& body) {
  if (!body.Empty())
    return;
  impl_->byObject.erase(&body.Object());
  std::erase_if(impl_->bodies, [&body](const std::unique_ptr<PhysicsBody>& b) { return b.get() == &body; });
}

void PhysicsWorld::Rebuild(PhysicsBody& body) {
  const int layer = body.Layer();
  body.Build(static_cast<int>(LayerBit(layer)),
             static_cast<int>(layerMasks_[static_cast<std::size_t>(layer)]));
}

void PhysicsWorld::Refilter(PhysicsBody& body) {
  const int layer = body.Layer();
  body.SetFilter(static_cast<int>(LayerBit(layer)),
                 static_cast<int>(layerMasks_[static_cast<std::size_t>(layer)]));
}

void PhysicsWorld::Enter(Collider& collider) {
  if (collider.body_)
    return;
  PhysicsBody& body = BodyFor(collider.Owner());
  collider.world_ = this;
  collider.body_ = &body;
  collider.id_ = nextColliderId_++;
  body.AddCollider(collider);
  Rebuild(body);
}

void PhysicsWorld::Leave(Collider& collider) {
  PhysicsBody* body = collider.body_;
  if (!body)
    return;
  body->RemoveCollider(collider);
  collider.body_ = nullptr;
  collider.world_ = nullptr;
  if (body->Empty()) {
    DropIfEmpty(*body);
  } else {
    Rebuild(*body);
  }
}

void PhysicsWorld::Enter(Rigidbody& rigidbody) {
  if (rigidbody.body_)
    return;
  PhysicsBody& body = BodyFor(rigidbody.Owner());
  if (body.Body() && body.Body() != &rigidbody) {
    Log::Warning("'" + rigidbody.Owner().Name() + "' has a second Rigidbody; only the first one moves it.");
    return;
  }
  rigidbody.world_ = this;
  rigidbody.body_ = &body;
  body.SetRigidbody(&rigidbody);
  Rebuild(body);
}

void PhysicsWorld::Leave(Rigidbody& rigidbody) {
  PhysicsBody* body = rigidbody.body_;
  if (!body)
    return;
  if (btRigidBody* rigid = body->RigidBody()) {
    rigidbody.velocity_ = ToGlm(rigid->getLinearVelocity());
    rigidbody.angularVelocity_ = ToGlm(rigid->getAngularVelocity());
  }
  body->SetRigidbody(nullptr);
  rigidbody.body_ = nullptr;
  rigidbody.world_ = nullptr;
  if (body->Empty()) {
    DropIfEmpty(*body);
  } else {
    Rebuild(*body);
  }
}

}  // namespace engine
