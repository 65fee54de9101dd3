// One physics step of a court-sized scene: a ground box, nine balls at rest and nine rolling into
// them, every ball with CCD as thrown balls have. The same scene is stepped through our physics
// layer and built directly on Bullet, so that the layer's cost reads as a ratio to raw Bullet.
//
// Every 50 steps (one second) all balls go back to their start, in both versions alike, so that
// the nine moving ones keep moving and nothing falls asleep; the reset is part of the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RawCourt.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kStepsPerRound = 50;
constexpr float kRadius = 0.05f;
constexpr float kMass = 0.9f;

struct Start {
  glm::vec3 position;
  glm::vec3 velocity;
};

// Nine at rest in a 3 x 3 block, nine rolling at them from 2 to 3 m away at 1.5 to 3.1 m/s.
std::vector<Start> Starts() {
  std::vector<Start> starts;
  for (int i = 0; i < 9; ++i) {
    starts.push_back(
        {{0.25f * static_cast<float>(i % 3 - 1), kRadius, -8.0f + 0.25f * static_cast<float>(i / 3)},
         {0.0f, 0.0f, 0.0f}});
  }
  for (int i = 0; i < 9; ++i) {
    const float x = 0.3f * static_cast<float>(i - 4);
    starts.push_back({{x, kRadius, -5.5f}, {-0.1f * x, 0.0f, -1.5f - 0.2f * static_cast<float>(i)}});
  }
  return starts;
}

// Our materials combine by averaging (the default mode).
struct Materials {
  float ballBounciness = 0.5f, ballFriction = 0.4f, ballRolling = 0.0008f;
  float groundBounciness = 0.0f, groundFriction = 0.6f, groundRolling = 0.002f;
};

// Per-object values for raw Bullet whose products (Bullet's combination: friction f0 f1,
// restitution e0 e1, rolling friction r0 f1 + r1 f0) equal our averages for both kinds of pair,
// ball on ball and ball on ground, so that both versions simulate the same motion.
struct RawMaterials {
  explicit RawMaterials(const Materials& m) {
    const float ballBall = m.ballFriction;
    const float ballGround = 0.5f * (m.ballFriction + m.groundFriction);
    ballFriction = std::sqrt(ballBall);
    groundFriction = ballGround / ballFriction;
    ballBounciness = std::sqrt(m.ballBounciness);
    groundBounciness = 0.5f * (m.ballBounciness + m.groundBounciness) / ballBounciness;
    ballRolling = m.ballRolling / (2.0f * ballFriction);
    groundRolling = (0.5f * (m.ballRolling + m.groundRolling) - ballRolling * groundFriction) / ballFriction;
  }
  float ballBounciness, ballFriction, ballRolling;
  float groundBounciness, groundFriction, groundRolling;
};

// --- Through our layer -------------------------------------------------------------------------

struct LayerScene {
  LayerScene() {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    engine::PhysicsWorld::Install(runtime);
    const Materials m;
    auto ground = std::make_shared<engine::PhysicMaterial>("Ground");
    ground->SetBounciness(m.groundBounciness);
    ground->SetDynamicFriction(m.groundFriction);
    ground->SetStaticFriction(m.groundFriction);
    ground->SetRollingFriction(m.groundRolling);
    auto ball = std::make_shared<engine::PhysicMaterial>("Ball");
    ball->SetBounciness(m.ballBounciness);
    ball->SetDynamicFriction(m.ballFriction);
    ball->SetStaticFriction(m.ballFriction);
    ball->SetRollingFriction(m.ballRolling);

    engine::SceneObject& g = runtime.CreateObject("Ground");
    g.SetPosition({0.0f, -0.5f, 0.0f});
    auto& box = g.AddComponent<engine::BoxCollider>();
    box.SetSize({5.0f, 1.0f, 30.0f});
    box.SetMaterial(ground);
    for (const Start& s : starts) {
      engine::SceneObject& o = runtime.CreateObject("Ball");
      o.SetTag("Ball");
      o.SetPosition(s.position);
      auto& sphere = o.AddComponent<engine::SphereCollider>();
      sphere.SetRadius(kRadius);
      sphere.SetMaterial(ball);
      auto& body = o.AddComponent<engine::Rigidbody>();
      body.SetMass(kMass);
      body.SetContinuousCollisionDetection(true);
      balls.push_back(&body);
    }
    Reset();
  }
  void Reset() {
    for (std::size_t i = 0; i < balls.size(); ++i) {
      balls[i]->SetPosition(starts[i].position);
      balls[i]->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      balls[i]->SetVelocity(starts[i].velocity);
      balls[i]->SetAngularVelocity({-starts[i].velocity.z / kRadius, 0.0f, starts[i].velocity.x / kRadius});
    }
  }

  std::vector<Start> starts = Starts();
  engine::Runtime runtime;
  std::vector<engine::Rigidbody*> balls;
};

// The world's step alone: sync, Bullet step, pose write-back, contact detection and dispatch.
void BM_PhysicsStepLayer(benchmark::State& state) {
  LayerScene scene;
  engine::PhysicsWorld& world = *engine::PhysicsWorld::Of(scene.runtime);
  int step = 0;
  for (auto _ : state) {
    if (++step % kStepsPerRound == 0)
      scene.Reset();
    world.Step();
  }
}
BENCHMARK(BM_PhysicsStepLayer)->Unit(benchmark::kMicrosecond);

// A whole runtime frame of one tick: the above plus FixedUpdate, Update and LateUpdate passes.
void BM_PhysicsStepRuntimeFrame(benchmark::State& state) {
  LayerScene scene;
  int step = 0;
  for (auto _ : state) {
    if (++step % kStepsPerRound == 0)
      scene.Reset();
    scene.runtime.Step(kDt);
  }
}
BENCHMARK(BM_PhysicsStepRuntimeFrame)->Unit(benchmark::kMicrosecond);

// --- Directly on Bullet ------------------------------------------------------------------------

// Bullet as it comes; World chooses whether predictive CCD contacts are made.
template <class World>
struct RawScene {
  RawScene() {
    btDiscreteDynamicsWorld& world = raw.world;
    const RawMaterials m{Materials{}};
    groundObject.setCollisionShape(&groundShape);
    groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    groundObject.setRestitution(m.groundBounciness);
    groundObject.setFriction(m.groundFriction);
    groundObject.setRollingFriction(m.groundRolling);
    world.addCollisionObject(&groundObject);
    btVector3 inertia(0, 0, 0);
    ballShape.calculateLocalInertia(kMass, inertia);
    for (const Start& s : starts) {
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &ballShape, inertia);
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(s.position.x, s.position.y, s.position.z));
      auto body = std::make_unique<btRigidBody>(info);
      body->setRestitution(m.ballBounciness);
      body->setFriction(m.ballFriction);
      body->setRollingFriction(m.ballRolling);
      bench::SetRawContinuous(*body, kRadius, true);
      body->setDamping(0.0f, 0.0f);
      world.addRigidBody(body.get());
      balls.push_back(std::move(body));
    }
    Reset();
  }
  ~RawScene() {
    for (auto& b : balls)
      raw.world.removeRigidBody(b.get());
    raw.world.removeCollisionObject(&groundObject);
  }
  void Reset() {
    for (std::size_t i = 0; i < balls.size(); ++i) {
      const Start& s = starts[i];
      const btTransform pose(btQuaternion::getIdentity(),
                             btVector3(s.position.x, s.position.y, s.position.z));
      balls[i]->setWorldTransform(pose);
      balls[i]->setInterpolationWorldTransform(pose);
      balls[i]->setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
      balls[i]->setAngularVelocity(btVector3(-s.velocity.z / kRadius, 0.0f, s.velocity.x / kRadius));
      balls[i]->activate(true);
    }
  }

  std::vector<Start> starts = Starts();
  bench::RawWorld<World> raw;
  btBoxShape groundShape{btVector3(2.5f, 0.5f, 15.0f)};
  btSphereShape ballShape{kRadius};
  btCollisionObject groundObject;
  std::vector<std::unique_ptr<btRigidBody>> balls;
};

template <class World>
void RawSteps(benchmark::State& state) {
  RawScene<World> scene;
  int step = 0;
  for (auto _ : state) {
    if (++step % kStepsPerRound == 0)
      scene.Reset();
    scene.raw.Step();
  }
}

void BM_PhysicsStepRawBullet(benchmark::State& state) {
  RawSteps<btDiscreteDynamicsWorld>(state);
}
BENCHMARK(BM_PhysicsStepRawBullet)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRawBulletNoPredictive(benchmark::State& state) {
  RawSteps<bench::NoPredictiveWorld>(state);
}
BENCHMARK(BM_PhysicsStepRawBulletNoPredictive)->Unit(benchmark::kMicrosecond);

}  // namespace
