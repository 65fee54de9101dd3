#pragma once

// Bullet used directly, set up the way our physics layer sets it up, for the benchmarks that
// read the layer's cost (or a whole match's) as a ratio to raw Bullet: the world without
// predictive contacts, and the per-body settings our Rigidbody and colliders turn into.
//
// Only what a Bullet program of its own would also do: no contact reports, no material refresh
// before the solver, no pose write-back to scene objects.

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

namespace bench {

// Our layer's fixed tick (seconds) and gravity (m/s^2).
constexpr float kRawTick = 0.02f;
constexpr float kRawGravity = -9.81f;

// Our layer turns Bullet's predictive CCD contacts off (they would land a fast ball dead); this
// world does the same, for a comparison of like with like.
class NoPredictiveWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar /*timeStep*/) override { releasePredictiveContacts(); }
};

// The parts of a Bullet world, in the order they must be built (and torn down in reverse).
// World chooses whether predictive CCD contacts are made.
template <class World>
struct RawWorld {
  RawWorld() { world.setGravity(btVector3(0.0f, kRawGravity, 0.0f)); }

  // One step of exactly one tick, no substeps, as our layer steps.
  void Step() { world.stepSimulation(kRawTick, 0); }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &configuration};
};

// CCD as our Rigidbody sets it for a sphere of `radius` (metres): swept once the body moves more
// than half its radius in a step.
inline void SetRawContinuous(btRigidBody& body, float radius, bool continuous) {
  body.setCcdMotionThreshold(continuous ? 0.5f * radius : 0.0f);
  body.setCcdSweptSphereRadius(continuous ? 0.9f * radius : 0.0f);
}

// Bullet's damping (v *= (1 - d)^dt per step) for our drag k (v *= 1 / (1 + k dt) per step),
// clamped to Bullet's [0, 1].
inline float RawDamping(float drag) {
  const double dt = kRawTick;
  const double d = 1.0 - std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
  return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

// Our box colliders keep Bullet's 0.04 m margin unless the box is thinner than twice that.
inline btScalar RawBoxMargin(const btVector3& halfExtents) {
  const btScalar smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
  return std::min(btScalar(0.04f), btScalar(0.5f) * smallest);
}

}  // namespace bench
