/*
 * Ties a collider's lifetime and property changes to the physics world. Enabling enters the world,
 * which is installed on demand; disabling, destroying and destruction all go through Leave. While
 * the collider is in the world, a shape change rebuilds its body and a layer change only refilters
 * it; outside, the setters just store the value for the next entry. Raycast tests this one shape
 * through Bullet.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/PhysicsBody.h"

namespace engine {

Collider::~Collider() {
  Leave();
}

void Collider::OnEnable() {
  PhysicsWorld::Install(World()).Enter(*this);
}

void Collider::OnDisable() {
  Leave();
}

void Collider::OnDestroy() {
  Leave();
}

void Collider::Leave() {
  if (world_)
    world_->Leave(*this);
}

void Collider::ShapeChanged() {
  if (world_ && body_)
    world_->Rebuild(*body_);
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) {
  material_ = std::move(material);
}

void Collider::SetLayer(int layer) {
  if (layer < 0 || layer >= PhysicsWorld::kLayerCount) {
    Log::Error("Collider of '" + Owner().Name() + "': layer " + std::to_string(layer) +
               " refused; layers are 0 to 31.");
    return;
  }
  if (layer == layer_)
    return;
  layer_ = layer;
  if (world_ && body_)
    world_->Refilter(*body_);
}

const std::string& Collider::Tag() const {
  return Owner().Tag();
}

Rigidbody* Collider::AttachedRigidbody() const {
  Rigidbody* body = Owner().GetComponent<Rigidbody>();
  return body && body->Enabled() ? body : nullptr;
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  if (!body_)
    return false;
  const float length = glm::length(ray.direction);
  // The negated comparisons also refuse NaN, which fails every ordering test. An infinite
  // maxDistance passes and is cut to kMaxRayDistance below.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f))
    return false;
  maxDistance = std::min(maxDistance, PhysicsWorld::kMaxRayDistance);
  const btCollisionShape* shape = nullptr;
  btTransform transform;
  if (!body_->ShapeOf(*this, shape, transform))
    return false;
  const btVector3 from = ToBullet(ray.origin);
  // Dividing by the length makes maxDistance a world distance whatever the direction's scale:
  // direction (0, 0, 2) with 10 ends 10 units along z.
  const btVector3 to = ToBullet(ray.origin + ray.direction / length * maxDistance);
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &body_->CollisionObject(),
                                  shape, transform, result);
  if (!result.hasHit())
    return false;
  hit.point = ToGlm(result.m_hitPointWorld);
  const btScalar n = result.m_hitNormalWorld.length();
  hit.normal = n > 0 ? ToGlm(result.m_hitNormalWorld / n) : glm::vec3(0.0f);
  // Bullet reports the hit as a fraction of the segment, so 0.25 of a 40-unit ray gives a distance
  // of 10.
  hit.distance = result.m_closestHitFraction * maxDistance;
  hit.collider = const_cast<Collider*>(this);
  hit.object = &Owner();
  hit.rigidbody = body_->Body();
  return true;
}

}  // namespace engine
