#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using M = PhysicMaterialCombine;

TEST(PhysicsMaterialCombineTest, TheMoreImportantModeWinsInEitherOrder) {
  struct Case {
    float a;
    M modeA;
    float b;
    M modeB;
    float expected;
  };
  const Case cases[] = {
      {0.6f, M::Average, 0.0f, M::Average, 0.3f},
      {0.6f, M::Minimum, 0.2f, M::Minimum, 0.2f},
      {0.6f, M::Multiply, 0.5f, M::Multiply, 0.3f},
      {0.6f, M::Maximum, 0.2f, M::Maximum, 0.6f},
      // Maximum > Multiply > Minimum > Average.
      {0.6f, M::Maximum, 0.0f, M::Average, 0.6f},
      {0.6f, M::Maximum, 0.5f, M::Multiply, 0.6f},
      {0.6f, M::Maximum, 0.2f, M::Minimum, 0.6f},
      {0.6f, M::Multiply, 0.5f, M::Minimum, 0.3f},
      {0.6f, M::Multiply, 0.5f, M::Average, 0.3f},
      {0.6f, M::Minimum, 0.2f, M::Average, 0.2f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(c.a, c.modeA, c.b, c.modeB), c.expected)
        << c.a << " mode " << static_cast<int>(c.modeA) << " with " << c.b << " mode "
        << static_cast<int>(c.modeB);
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(c.b, c.modeB, c.a, c.modeA), c.expected) << "swapped";
  }
}

TEST(PhysicsMaterialCombineTest, ValuesAreKeptInRange) {
  PhysicMaterial material("Ball");
  material.SetBounciness(1.5f);
  EXPECT_EQ(material.Bounciness(), 1.0f);
  material.SetBounciness(-0.5f);
  EXPECT_EQ(material.Bounciness(), 0.0f);
  material.SetDynamicFriction(-1.0f);
  EXPECT_EQ(material.DynamicFriction(), 0.0f);
  material.SetStaticFriction(1.4f);  // above 1 is allowed
  EXPECT_EQ(material.StaticFriction(), 1.4f);
  material.SetRollingFriction(std::nanf(""));
  EXPECT_EQ(material.RollingFriction(), 0.0f);
}

// Drops a ball (radius 0.05, CCD on as for a thrown ball) from `height` above its resting height
// and measures its first rebound: the speed ratio and the height ratio.
struct Rebound {
  float speedRatio = 0.0f;
  float heightRatio = 0.0f;
};

class PhysicsMaterialTest : public PhysicsFixture {
 protected:
  Rebound MeasureRebound(Rigidbody& ball, float height) {
    const float rest = 0.05f;
    ball.SetPosition({ball.Position().x, rest + height, ball.Position().z});
    ball.SetVelocity({0.0f, 0.0f, 0.0f});
    Rebound result;
    float previous = 0.0f;
    float apex = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
      Ticks(1);
      const float vy = ball.Velocity().y;
      if (!bounced && previous < 0.0f && vy > -1e-3f) {
        bounced = true;
        result.speedRatio = -vy / previous;
      }
      if (bounced) {
        if (vy <= 0.0f && previous > 0.0f)
          break;
        apex = std::max(apex, ball.Position().y);
      }
      previous = vy;
    }
    result.heightRatio = bounced ? std::max(0.0f, apex - rest) / height : 0.0f;
    return result;
  }

  void Settle(Rigidbody& ball) {
    ball.SetVelocity({0.0f, 0.0f, 0.0f});
    Ticks(100);
  }
};

TEST_F(PhysicsMaterialTest, BouncinessCombinesByTheBallsModeAgainstADeadGround) {
  struct Case {
    M mode;
    float expected;  // combined restitution of 0.6 against 0
  };
  const Case cases[] = {{M::Average, 0.3f}, {M::Minimum, 0.0f}, {M::Multiply, 0.0f}, {M::Maximum, 0.6f}};
  BoxCollider& ground = Ground();
  ground.SetMaterial(Material(0.0f, M::Average));
  float x = 0.0f;
  for (const Case& c : cases) {
    Rigidbody& ball = Ball({x, 2.0f, 0.0f});
    x += 1.0f;
    ball.SetContinuousCollisionDetection(true);
    ball.Owner().GetComponent<SphereCollider>()->SetMaterial(Material(0.6f, c.mode));
    const Rebound r = MeasureRebound(ball, 2.0f);
    // The rebound speed is the impact speed times the restitution. Heights come out near e^2; the
    // 0.02 s step makes both the fall and the rise end up to half a step's travel (3 cm here) off.
    EXPECT_NEAR(r.speedRatio, c.expected, 0.03f) << "mode " << static_cast<int>(c.mode);
    EXPECT_NEAR(r.heightRatio, c.expected * c.expected, 0.04f) << "mode " << static_cast<int>(c.mode);
    rt.Destroy(ball.Owner());
  }
}

TEST_F(PhysicsMaterialTest, AChangeOfBouncinessActsOnTheNextContact) {
  BoxCollider& ground = Ground();
  ground.SetMaterial(Material(0.0f, M::Average));
  auto material = Material(0.6f, M::Maximum);
  Rigidbody& ball = Ball({0.0f, 1.0f, 0.0f});
  ball.SetContinuousCollisionDetection(true);
  ball.Owner().GetComponent<SphereCollider>()->SetMaterial(material);
  EXPECT_NEAR(MeasureRebound(ball, 1.0f).speedRatio, 0.6f, 0.03f);
  Settle(ball);
  // The next throw's ball set is deader; the same material object is changed in place.
  material->SetBounciness(0.2f);
  EXPECT_NEAR(MeasureRebound(ball, 1.0f).speedRatio, 0.2f, 0.03f);
  Settle(ball);
  material->SetBounceCombine(M::Minimum);
  EXPECT_LT(MeasureRebound(ball, 1.0f).heightRatio, 0.01f);
}

TEST_F(PhysicsMaterialTest, StaticFrictionHoldsOnASlopeAndDynamicFrictionBrakesASlide) {
  // A box on a 20 degree slope: it stays when static friction exceeds tan 20 = 0.364, else slides.
  struct SlopeCase {
    float staticFriction;
    float dynamicFriction;
    bool holds;
  };
  const SlopeCase slopes[] = {{0.6f, 0.1f, true}, {0.2f, 0.1f, false}};
  float z = 0.0f;
  for (const SlopeCase& c : slopes) {
    auto material = Material(0.0f, M::Average);
    material->SetStaticFriction(c.staticFriction);
    material->SetDynamicFriction(c.dynamicFriction);
    const glm::quat tilt = glm::angleAxis(glm::radians(20.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    SceneObject& slope = rt.CreateObject("Slope");
    slope.SetPosition({0.0f, -0.5f, z});
    slope.SetRotation(tilt);
    auto& slopeBox = slope.AddComponent<BoxCollider>();
    slopeBox.SetSize({10.0f, 1.0f, 2.0f});
    slopeBox.SetMaterial(material);
    SceneObject& block = rt.CreateObject("Block");
    block.SetRotation(tilt);
    block.SetPosition(slope.Position() + tilt * glm::vec3(0.0f, 0.6f, 0.0f));
    auto& blockBox = block.AddComponent<BoxCollider>();
    blockBox.SetSize({0.2f, 0.2f, 0.2f});
    blockBox.SetMaterial(material);
    block.AddComponent<Rigidbody>();
    Ticks(10);  // settle onto the face
    const glm::vec3 start = block.Position();
    Ticks(50);
    const float moved = glm::distance(block.Position(), start);
    if (c.holds) {
      EXPECT_LT(moved, 2e-3f) << "static " << c.staticFriction;
    } else {
      // Sliding with dynamic friction from the start at a = g (sin 20 - 0.1 cos 20) = 2.43 m/s^2:
      // from 0.2 s to 1.2 s it covers a (0.2 x 1 + 1 / 2) = 1.7 m.
      const float a = 9.81f * (std::sin(glm::radians(20.0f)) - 0.1f * std::cos(glm::radians(20.0f)));
      EXPECT_NEAR(moved, 0.7f * a, 0.1f) << "static " << c.staticFriction;
    }
    z += 5.0f;
  }

  // A box shoved at 2 m/s across flat ground stops after v^2 / (2 mu g) with the dynamic
  // coefficient, whatever the static one.
  struct SlideCase {
    float staticFriction;
    float dynamicFriction;
  };
  const SlideCase slides[] = {{0.9f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.25f}};
  for (const SlideCase& c : slides) {
    auto material = Material(0.0f, M::Average);
    material->SetStaticFriction(c.staticFriction);
    material->SetDynamicFriction(c.dynamicFriction);
    BoxCollider& ground = Ground(0.0f, "PlayGround", {10.0f, 1.0f, 2.0f});
    ground.Owner().SetPosition(ground.Owner().Position() + glm::vec3(0.0f, 0.0f, z));
    ground.SetMaterial(material);
    SceneObject& block = rt.CreateObject("Block");
    block.SetPosition({-3.0f, 0.1f, z});
    auto& blockBox = block.AddComponent<BoxCollider>();
    blockBox.SetSize({0.2f, 0.2f, 0.2f});
    blockBox.SetMaterial(material);
    auto& body = block.AddComponent<Rigidbody>();
    Ticks(5);
    body.SetVelocity({2.0f, 0.0f, 0.0f});
    Ticks(150);
    const float expected = 4.0f / (2.0f * c.dynamicFriction * 9.81f);
    EXPECT_NEAR(block.Position().x + 3.0f, expected, 0.1f * expected)
        << "static " << c.staticFriction << " dynamic " << c.dynamicFriction;
    EXPECT_LT(glm::length(body.Velocity()), 0.01f);
    z += 5.0f;
  }
}

TEST_F(PhysicsMaterialTest, RollingFrictionBringsARollingBallToRest) {
  // Rolling friction is a length: a solid ball slows by rolling friction x g / (1.4 r).
  struct Case {
    float rollingFriction;
    float expectedDistance;  // from 1 m/s; 0 for "keeps rolling"
  };
  const float r = 0.05f;
  const float decel = 0.002f * 9.81f / (1.4f * r);
  const Case cases[] = {{0.0f, 0.0f}, {0.002f, 1.0f / (2.0f * decel)}};
  float z = 0.0f;
  for (const Case& c : cases) {
    auto material = Material(0.0f, M::Average);
    material->SetRollingFriction(c.rollingFriction);
    BoxCollider& ground = Ground(0.0f, "PlayGround", {20.0f, 1.0f, 2.0f});
    ground.Owner().SetPosition(ground.Owner().Position() + glm::vec3(0.0f, 0.0f, z));
    ground.SetMaterial(material);
    Rigidbody& ball = Ball({-8.0f, r, z}, r);
    ball.SetAngularDrag(0.0f);
    ball.Owner().GetComponent<SphereCollider>()->SetMaterial(material);
    Ticks(2);
    // Rolling without slipping from the start.
    ball.SetVelocity({1.0f, 0.0f, 0.0f});
    ball.SetAngularVelocity({0.0f, 0.0f, -1.0f / r});
    Ticks(300);
    if (c.expectedDistance == 0.0f) {
      EXPECT_GT(ball.Velocity().x, 0.95f) << "no rolling friction";
    } else {
      EXPECT_LT(glm::length(ball.Velocity()), 0.01f);
      EXPECT_NEAR(ball.Position().x + 8.0f, c.expectedDistance, 0.15f * c.expectedDistance);
    }
    z += 5.0f;
  }
}

}  // namespace
}  // namespace engine
