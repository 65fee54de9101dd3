#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, BallDroppedOnABoxSettlesAndFallsAsleep) {
  Ground();
  Rigidbody& ball = Ball({0.0f, 0.5f, 0.0f});
  int ticks = 0;
  while (!ball.IsSleeping() && ticks < 500) {
    Ticks(1);
    ++ticks;
  }
  ASSERT_TRUE(ball.IsSleeping()) << "still awake after " << ticks << " ticks";
  // Resting on the top face, radius 0.05 above it, and still.
  EXPECT_NEAR(ball.Owner().Position().y, 0.05f, 1e-3f);
  EXPECT_NEAR(ball.Owner().Position().x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(ball.Velocity()), 1e-3f);
  const glm::vec3 rest = ball.Owner().Position();
  Ticks(50);
  EXPECT_TRUE(ball.IsSleeping());
  EXPECT_EQ(ball.Owner().Position(), rest);

  // A push wakes it.
  ball.AddForce({0.5f, 0.0f, 0.0f}, ForceMode::VelocityChange);
  EXPECT_FALSE(ball.IsSleeping());
  Ticks(5);
  EXPECT_GT(ball.Owner().Position().x, rest.x + 0.01f);
}

TEST_F(RigidbodyTest, DragMultipliesTheVelocityByOneOverOnePlusDragTimesDtEachStep) {
  struct Case {
    float drag;
    float angularDrag;
  };
  const Case cases[] = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {2.0f, 2.0f}, {10.0f, 5.0f}};
  world.SetGravity({0.0f, 0.0f, 0.0f});
  float x = 0.0f;
  for (const Case& c : cases) {
    Rigidbody& body = Ball({x, 10.0f, 0.0f});
    x += 5.0f;
    body.SetDrag(c.drag);
    body.SetAngularDrag(c.angularDrag);
    body.SetVelocity({3.0f, 0.0f, -1.0f});
    body.SetAngularVelocity({0.0f, 4.0f, 0.0f});
    // Bullet keeps the damping as a float near 1 for a large drag, which costs about 1e-5 of the
    // factor per step; 1e-3 over the run is far below any drag's own effect.
    const int steps = 25;
    for (int i = 1; i <= steps; ++i) {
      Ticks(1);
      const float linear = std::pow(1.0f + c.drag * PhysicsWorld::kFixedDeltaTime, -static_cast<float>(i));
      const float angular =
          std::pow(1.0f + c.angularDrag * PhysicsWorld::kFixedDeltaTime, -static_cast<float>(i));
      ASSERT_NEAR(body.Velocity().x, 3.0f * linear, 3e-3f * linear) << "drag " << c.drag << " step " << i;
      ASSERT_NEAR(body.Velocity().z, -1.0f * linear, 1e-3f * linear) << "drag " << c.drag << " step " << i;
      ASSERT_NEAR(body.AngularVelocity().y, 4.0f * angular, 4e-3f * angular)
          << "angular drag " << c.angularDrag << " step " << i;
    }
    rt.Destroy(body.Owner());
  }
}

TEST_F(RigidbodyTest, NegativeDragIsRefusedAndTheOldValueKept) {
  Rigidbody& body = Ball({0.0f, 1.0f, 0.0f});
  body.SetDrag(0.7f);
  body.SetDrag(-1.0f);
  body.SetMass(0.0f);
  EXPECT_EQ(body.Drag(), 0.7f);
  EXPECT_EQ(body.Mass(), 1.0f);
  EXPECT_TRUE(log.Contains("drag"));
  EXPECT_TRUE(log.Contains("mass"));
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsDocumented) {
  struct Case {
    ForceMode mode;
    float mass;
    glm::vec3 input;
    bool atOnce;         // the velocity changes before the step
    glm::vec3 expected;  // velocity after one step, from rest, without gravity
  };
  const float dt = PhysicsWorld::kFixedDeltaTime;
  const Case cases[] = {
      {ForceMode::VelocityChange, 1.0f, {2.0f, 0.0f, 0.0f}, true, {2.0f, 0.0f, 0.0f}},
      {ForceMode::VelocityChange, 4.0f, {2.0f, 0.0f, 0.0f}, true, {2.0f, 0.0f, 0.0f}},
      {ForceMode::Impulse, 1.0f, {2.0f, 0.0f, 0.0f}, true, {2.0f, 0.0f, 0.0f}},
      {ForceMode::Impulse, 4.0f, {2.0f, 0.0f, 0.0f}, true, {0.5f, 0.0f, 0.0f}},
      {ForceMode::Force, 1.0f, {0.0f, 0.0f, 50.0f}, false, {0.0f, 0.0f, 50.0f * dt}},
      {ForceMode::Force, 4.0f, {0.0f, 0.0f, 50.0f}, false, {0.0f, 0.0f, 12.5f * dt}},
      {ForceMode::Acceleration, 1.0f, {0.0f, 30.0f, 0.0f}, false, {0.0f, 30.0f * dt, 0.0f}},
      {ForceMode::Acceleration, 4.0f, {0.0f, 30.0f, 0.0f}, false, {0.0f, 30.0f * dt, 0.0f}},
  };
  world.SetGravity({0.0f, 0.0f, 0.0f});
  for (const Case& c : cases) {
    Rigidbody& body = Ball({0.0f, 10.0f, 0.0f}, 0.05f, c.mass);
    body.SetAngularDrag(0.0f);
    body.AddForce(c.input, c.mode);
    if (c.atOnce) {
      EXPECT_NEAR(glm::distance(body.Velocity(), c.expected), 0.0f, 1e-5f)
          << "mode " << static_cast<int>(c.mode);
    } else {
      EXPECT_EQ(body.Velocity(), glm::vec3(0.0f)) << "mode " << static_cast<int>(c.mode);
    }
    Ticks(1);
    EXPECT_NEAR(glm::distance(body.Velocity(), c.expected), 0.0f, 1e-5f)
        << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
    // A force lasts one step only.
    Ticks(1);
    EXPECT_NEAR(glm::distance(body.Velocity(), c.expected), 0.0f, 1e-5f);
    rt.Destroy(body.Owner());
  }
}

TEST_F(RigidbodyTest, TorqueImpulseDividesByTheInertiaAndVelocityChangeDoesNot) {
  world.SetGravity({0.0f, 0.0f, 0.0f});
  Rigidbody& body = Ball({0.0f, 10.0f, 0.0f}, 0.1f, 2.0f);
  body.SetAngularDrag(0.0f);
  // Solid ball: I = 0.4 m r^2 = 0.008.
  body.AddTorque({0.0f, 0.008f, 0.0f}, ForceMode::Impulse);
  EXPECT_NEAR(body.AngularVelocity().y, 1.0f, 1e-4f);
  body.AddTorque({0.0f, 0.0f, 3.0f}, ForceMode::VelocityChange);
  EXPECT_NEAR(body.AngularVelocity().z, 3.0f, 1e-5f);
  body.AddTorque({0.0f, 0.0f, 50.0f}, ForceMode::Acceleration);
  Ticks(1);
  EXPECT_NEAR(body.AngularVelocity().z, 3.0f + 50.0f * PhysicsWorld::kFixedDeltaTime, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodiesStayPutUntilReleased) {
  Ground();
  // Frozen from the start, as a ball template on its stand is.
  SceneObject* ballObject = nullptr;
  {
    Runtime::BuildScope scope(rt);
    ballObject = &rt.CreateObject("Ball");
    ballObject->SetPosition({0.0f, 1.0f, 0.0f});
    ballObject->AddComponent<SphereCollider>().SetRadius(0.05f);
    ballObject->AddComponent<Rigidbody>().SetKinematic(true);
  }
  rt.Wake(*ballObject);
  Rigidbody& frozen = *ballObject->GetComponent<Rigidbody>();
  // A dynamic ball resting on a kinematic box.
  SceneObject& shelf = rt.CreateObject("Shelf");
  shelf.SetPosition({3.0f, 1.0f, 0.0f});
  shelf.AddComponent<BoxCollider>().SetSize({0.5f, 0.1f, 0.5f});
  shelf.AddComponent<Rigidbody>().SetKinematic(true);
  Rigidbody& onShelf = Ball({3.0f, 1.2f, 0.0f});

  frozen.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::VelocityChange);
  frozen.SetVelocity({1.0f, 0.0f, 0.0f});
  Ticks(100);
  EXPECT_EQ(frozen.Owner().Position(), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(frozen.Velocity(), glm::vec3(0.0f));
  EXPECT_FALSE(frozen.IsSleeping());
  EXPECT_EQ(shelf.Position(), glm::vec3(3.0f, 1.0f, 0.0f));
  EXPECT_NEAR(onShelf.Owner().Position().y, 1.1f, 2e-3f);

  // Released, it falls freely from where it was.
  frozen.SetKinematic(false);
  Ticks(10);
  EXPECT_NEAR(frozen.Velocity().y, -9.81f * 0.2f, 1e-3f);
  EXPECT_LT(frozen.Owner().Position().y, 0.9f);

  // Frozen in flight, it stops at once.
  frozen.SetKinematic(true);
  const glm::vec3 caught = frozen.Owner().Position();
  Ticks(10);
  EXPECT_EQ(frozen.Owner().Position(), caught);
  EXPECT_EQ(frozen.Velocity(), glm::vec3(0.0f));
}

// Moves a kinematic pusher along +x at a steady speed through MovePosition.
class Pusher : public Component {
 public:
  void FixedUpdate() override {
    auto* body = Owner().GetComponent<Rigidbody>();
    body->MovePosition(body->Position() + glm::vec3(speed * PhysicsWorld::kFixedDeltaTime, 0.0f, 0.0f));
  }
  float speed = 1.0f;
};

TEST_F(RigidbodyTest, MovePositionCarriesAKinematicBodyThroughTheStepAndPushesOthers) {
  Ground();
  SceneObject& paddle = rt.CreateObject("Paddle");
  paddle.SetPosition({-0.3f, 0.1f, 0.0f});
  paddle.AddComponent<BoxCollider>().SetSize({0.1f, 0.2f, 1.0f});
  paddle.AddComponent<Rigidbody>().SetKinematic(true);
  paddle.AddComponent<Pusher>();
  Rigidbody& ball = Ball({0.0f, 0.05f, 0.0f});
  Ticks(50);
  // One second at 1 m/s.
  EXPECT_NEAR(paddle.Position().x, 0.7f, 1e-4f);
  EXPECT_NEAR(paddle.GetComponent<Rigidbody>()->Velocity().x, 1.0f, 1e-3f);
  EXPECT_NEAR(paddle.Position().y, 0.1f, 1e-6f);
  // The ball was swept along ahead of the paddle instead of being passed through.
  EXPECT_GT(ball.Owner().Position().x, paddle.Position().x + 0.05f);
}

TEST_F(RigidbodyTest, ContinuousCollisionStopsAFastBallAtAThinWall) {
  struct Case {
    bool continuous;
    bool stopsAtWall;
  };
  // Without CCD a 40 m/s ball moves 0.8 m per step and passes a 2 cm wall between two steps.
  const Case cases[] = {{true, true}, {false, false}};
  world.SetGravity({0.0f, 0.0f, 0.0f});
  float z = 0.0f;
  for (const Case& c : cases) {
    SceneObject& wall = rt.CreateObject("Wall");
    wall.SetPosition({1.0f, 0.0f, z});
    wall.AddComponent<BoxCollider>().SetSize({0.02f, 1.0f, 1.0f});
    Rigidbody& ball = Ball({0.0f, 0.0f, z});
    z += 5.0f;
    ball.SetContinuousCollisionDetection(c.continuous);
    ball.SetVelocity({40.0f, 0.0f, 0.0f});
    Ticks(10);
    if (c.stopsAtWall) {
      EXPECT_LT(ball.Owner().Position().x, 0.99f) << "CCD on";
      EXPECT_LE(ball.Velocity().x, 0.0f);
    } else {
      EXPECT_GT(ball.Owner().Position().x, 1.01f) << "CCD off: it tunnels";
    }
  }
}

TEST_F(RigidbodyTest, MovingTheObjectFromGameCodeTeleportsTheBody) {
  Ground();
  Rigidbody& ball = Ball({0.0f, 0.2f, 0.0f});
  Ticks(200);
  ASSERT_TRUE(ball.IsSleeping());

  // Set on the object between ticks: the next tick starts from there, awake.
  ball.Owner().SetPosition({2.0f, 1.0f, -1.0f});
  Ticks(1);
  EXPECT_FALSE(ball.IsSleeping());
  EXPECT_NEAR(ball.Owner().Position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(ball.Owner().Position().y, 1.0f - 9.81f * 0.02f * 0.02f, 1e-4f);
  Ticks(100);
  EXPECT_NEAR(ball.Owner().Position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(ball.Owner().Position().y, 0.05f, 1e-3f);

  // Through the body: object and body are there at once, and the velocity is kept.
  ball.SetVelocity({0.0f, 3.0f, 0.0f});
  ball.SetPosition({-1.0f, 2.0f, 0.0f});
  EXPECT_EQ(ball.Owner().Position(), glm::vec3(-1.0f, 2.0f, 0.0f));
  EXPECT_EQ(ball.Position(), glm::vec3(-1.0f, 2.0f, 0.0f));
  EXPECT_EQ(ball.Velocity(), glm::vec3(0.0f, 3.0f, 0.0f));
  Ticks(1);
  EXPECT_GT(ball.Owner().Position().y, 2.0f);

  // A rotation set on the object is taken too.
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  ball.SetAngularVelocity({0.0f, 0.0f, 0.0f});
  ball.Owner().SetRotation(turned);
  Ticks(1);
  EXPECT_NEAR(glm::dot(ball.Rotation(), turned), 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, MovingStaticSceneryFromGameCodeMovesItsCollider) {
  BoxCollider& step = Ground(0.0f, "Step", {1.0f, 1.0f, 1.0f});
  step.Owner().SetPosition({5.0f, 0.5f, 0.0f});  // top now at 1.0, under x = 5
  Rigidbody& ball = Ball({5.0f, 1.5f, 0.0f});
  Ticks(100);
  EXPECT_NEAR(ball.Owner().Position().y, 1.05f, 2e-3f);
}

TEST_F(RigidbodyTest, ABodyUnderATurnedParentSettlesWithoutFalseTeleports) {
  Ground();
  SceneObject& parent = rt.CreateObject("Court");
  parent.SetPosition({1.0f, 0.3f, -2.0f});
  parent.SetRotation(glm::angleAxis(glm::radians(37.0f), glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f))));
  SceneObject& child = rt.CreateObject("Ball", &parent);
  child.SetPosition({1.5f, 0.4f, -2.0f});
  child.AddComponent<SphereCollider>().SetRadius(0.05f);
  Rigidbody& ball = child.AddComponent<Rigidbody>();
  // Each write through a parent rounds; were that taken for a move, the body would be woken at
  // every step and never sleep.
  Ticks(300);
  EXPECT_TRUE(ball.IsSleeping());
  EXPECT_NEAR(child.Position().y, 0.05f, 1e-3f);
  EXPECT_NEAR(child.Position().x, 1.5f, 1e-3f);
}

TEST_F(RigidbodyTest, SettingsMadeBeforeEnteringTheWorldAreKept) {
  world.SetGravity({0.0f, 0.0f, 0.0f});
  SceneObject* object = nullptr;
  {
    Runtime::BuildScope scope(rt);
    object = &rt.CreateObject("Ball");
    object->SetPosition({0.0f, 5.0f, 0.0f});
    auto& body = object->AddComponent<Rigidbody>();
    body.SetMass(3.0f);
    body.SetDrag(1.0f);
    body.SetVelocity({2.0f, 0.0f, 0.0f});
    body.AddForce({3.0f, 0.0f, 0.0f}, ForceMode::Impulse);  // +1 m/s at 3 kg
    object->AddComponent<SphereCollider>().SetRadius(0.05f);
    EXPECT_FALSE(body.IsInWorld());
  }
  rt.Wake(*object);
  auto& body = *object->GetComponent<Rigidbody>();
  ASSERT_TRUE(body.IsInWorld());
  EXPECT_EQ(body.Velocity(), glm::vec3(3.0f, 0.0f, 0.0f));
  Ticks(1);
  EXPECT_NEAR(body.Velocity().x, 3.0f / (1.0f + 1.0f * 0.02f), 1e-4f);

  // Out of the world and back, the velocity is kept; a change of shape keeps it too.
  object->SetActive(false);
  EXPECT_FALSE(body.IsInWorld());
  const glm::vec3 kept = body.Velocity();
  object->SetActive(true);
  EXPECT_EQ(body.Velocity(), kept);
  object->GetComponent<SphereCollider>()->SetRadius(0.1f);
  EXPECT_EQ(body.Velocity(), kept);
}

TEST_F(RigidbodyTest, GravityCanBeTurnedOffPerBodyAndChangedForTheWorld) {
  EXPECT_EQ(world.Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
  Rigidbody& floating = Ball({0.0f, 5.0f, 0.0f});
  floating.SetUseGravity(false);
  Rigidbody& falling = Ball({1.0f, 5.0f, 0.0f});
  Rigidbody& sleeper = Ball({2.0f, 0.05f, 0.0f});
  Ground();
  Ticks(150);
  ASSERT_TRUE(sleeper.IsSleeping());
  EXPECT_EQ(floating.Owner().Position(), glm::vec3(0.0f, 5.0f, 0.0f));
  EXPECT_LT(falling.Owner().Position().y, 0.1f);

  // A new gravity reaches every body, the sleeping one too once woken.
  world.SetGravity({0.0f, 4.0f, 0.0f});
  EXPECT_EQ(world.Gravity(), glm::vec3(0.0f, 4.0f, 0.0f));
  sleeper.WakeUp();
  Ticks(10);
  EXPECT_NEAR(sleeper.Velocity().y, 4.0f * 0.2f, 1e-3f);
  EXPECT_EQ(floating.Owner().Position(), glm::vec3(0.0f, 5.0f, 0.0f));
  floating.SetUseGravity(true);
  Ticks(10);
  EXPECT_NEAR(floating.Velocity().y, 4.0f * 0.2f, 1e-3f);
}

}  // namespace
}  // namespace engine
