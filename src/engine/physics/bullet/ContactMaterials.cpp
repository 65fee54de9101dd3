#include "engine/physics/bullet/ContactMaterials.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/PhysicsBody.h"

namespace engine {
namespace {

// `index` is the shape index Bullet reports for that side (the child index of a compound).
const PhysicMaterial& MaterialOf(const btCollisionObject* object, int index) {
  const auto* body = static_cast<const PhysicsBody*>(object->getUserPointer());
  const Collider* collider = body ? body->ColliderAt(index) : nullptr;
  return collider ? collider->EffectiveMaterial() : PhysicMaterial::Default();
}

btVector3 PointVelocity(const btCollisionObject* object, const btVector3& worldPoint) {
  const btRigidBody* body = btRigidBody::upcast(object);
  if (!body)
    return btVector3(0, 0, 0);
  return body->getVelocityInLocalPoint(worldPoint - body->getCenterOfMassPosition());
}

// Object 0 is the one whose point is getPositionWorldOnA.
void Combine(btManifoldPoint& point, const btCollisionObject* object0, int index0,
             const btCollisionObject* object1, int index1) {
  const PhysicMaterial& a = MaterialOf(object0, index0);
  const PhysicMaterial& b = MaterialOf(object1, index1);
  point.m_combinedRestitution =
      PhysicMaterial::Combine(a.Bounciness(), a.BounceCombine(), b.Bounciness(), b.BounceCombine());

  // Static friction while the surfaces do not slide at this point, dynamic friction while they do.
  // The velocities are those the solver starts from.
  btVector3 slide = PointVelocity(object0, point.getPositionWorldOnA()) -
                    PointVelocity(object1, point.getPositionWorldOnB());
  slide -= point.m_normalWorldOnB * slide.dot(point.m_normalWorldOnB);
  const bool sticking = slide.length2() < PhysicMaterial::kStickSpeed * PhysicMaterial::kStickSpeed;
  point.m_combinedFriction = sticking ? PhysicMaterial::Combine(a.StaticFriction(), a.FrictionCombine(),
                                                                b.StaticFriction(), b.FrictionCombine())
                                      : PhysicMaterial::Combine(a.DynamicFriction(), a.FrictionCombine(),
                                                                b.DynamicFriction(), b.FrictionCombine());
  point.m_combinedRollingFriction = PhysicMaterial::Combine(a.RollingFriction(), a.FrictionCombine(),
                                                            b.RollingFriction(), b.FrictionCombine());
}

// The wrappers come in the manifold's body order, and for a compound carry the child index.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int /*part0*/,
                    int /*index0*/, const btCollisionObjectWrapper* wrapper1, int /*part1*/, int /*index1*/) {
  Combine(point, wrapper0->getCollisionObject(), wrapper0->m_index, wrapper1->getCollisionObject(),
          wrapper1->m_index);
  return true;  // Bullet ignores the result
}

}  // namespace

void InstallContactMaterials() {
  gContactAddedCallback = &OnContactAdded;
}

void RefreshContactMaterials(btDispatcher& dispatcher) {
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    // The solver skips pairs that sleep; so can we. Objects that are not ours keep Bullet's values.
    if (!object0->isActive() && !object1->isActive())
      continue;
    if (!object0->getUserPointer() || !object1->getUserPointer())
      continue;
    const int points = manifold->getNumContacts();
    for (int p = 0; p < points; ++p) {
      btManifoldPoint& point = manifold->getContactPoint(p);
      Combine(point, object0, point.m_index0, object1, point.m_index1);
    }
  }
}

}  // namespace engine
