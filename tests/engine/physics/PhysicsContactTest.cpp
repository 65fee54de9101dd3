#include <functional>
#include <glm/geometric.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

// Records what its object's contacts report, and runs an optional reaction.
class ContactLog : public Component {
 public:
  void OnCollisionEnter(const Collision& collision) override {
    hits.push_back(collision);
    if (react)
      react(collision);
  }
  std::vector<Collision> hits;
  std::function<void(const Collision&)> react;
};

using PhysicsContactTest = PhysicsFixture;

TEST_F(PhysicsContactTest, BothSidesHearOfTheOtherColliderWithItsTagOncePerTouch) {
  BoxCollider& ground = Ground(0.0f, "PlayGround");
  auto& groundLog = ground.Owner().AddComponent<ContactLog>();
  Rigidbody& ball = Ball({0.0f, 0.15f, 0.0f});
  auto& ballLog = ball.Owner().AddComponent<ContactLog>();
  auto& second = ball.Owner().AddComponent<ContactLog>();
  auto* ballCollider = ball.Owner().GetComponent<SphereCollider>();

  Ticks(100);  // lands and comes to rest: one contact however long it lasts
  ASSERT_EQ(ballLog.hits.size(), 1u);
  ASSERT_EQ(groundLog.hits.size(), 1u);
  EXPECT_EQ(second.hits.size(), 1u);  // every component of the object hears it

  const Collision& seenByBall = ballLog.hits[0];
  EXPECT_EQ(seenByBall.tag, "PlayGround");
  EXPECT_TRUE(seenByBall.CompareTag("PlayGround"));
  EXPECT_EQ(seenByBall.collider.Get(), &ground);
  EXPECT_EQ(seenByBall.object.Get(), &ground.Owner());
  EXPECT_EQ(seenByBall.rigidbody.Get(), nullptr);
  EXPECT_EQ(seenByBall.thisCollider.Get(), ballCollider);
  EXPECT_NEAR(seenByBall.point.y, 0.0f, 0.02f);
  EXPECT_NEAR(glm::distance(seenByBall.normal, glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-3f);
  // Falling 0.1 m: about 1.4 m/s towards the ground.
  EXPECT_NEAR(seenByBall.relativeVelocity.y, -1.4f, 0.25f);

  const Collision& seenByGround = groundLog.hits[0];
  EXPECT_EQ(seenByGround.tag, "Ball");
  EXPECT_EQ(seenByGround.collider.Get(), ballCollider);
  EXPECT_EQ(seenByGround.rigidbody.Get(), &ball);
  EXPECT_EQ(seenByGround.thisCollider.Get(), &ground);
  EXPECT_EQ(seenByGround.point, seenByBall.point);
  EXPECT_EQ(seenByGround.normal, -seenByBall.normal);
  EXPECT_EQ(seenByGround.relativeVelocity, -seenByBall.relativeVelocity);

  // Lifted off and dropped again: a new contact.
  ball.SetPosition({0.0f, 0.15f, 0.0f});
  Ticks(3);
  EXPECT_EQ(ballLog.hits.size(), 1u);  // in the air
  Ticks(50);
  EXPECT_EQ(ballLog.hits.size(), 2u);
  EXPECT_EQ(groundLog.hits.size(), 2u);
}

TEST_F(PhysicsContactTest, APairIsReportedOnceWhateverItsContactPoints) {
  struct Case {
    const char* name;
    std::function<Rigidbody&()> make;
  };
  // A box lands on four corners; a fast ball meets a wall through continuous detection.
  const std::vector<Case> cases = {
      {"ball",
       [&]() -> Rigidbody& {
         return Ball({0.0f, 0.3f, 0.0f});
       }},
      {"box",
       [&]() -> Rigidbody& {
         SceneObject& box = rt.CreateObject("Box");
         box.SetPosition({0.0f, 0.3f, 0.0f});
         box.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
         return box.AddComponent<Rigidbody>();
       }},
      {"fast ball",
       [&]() -> Rigidbody& {
         Rigidbody& ball = Ball({0.0f, 3.0f, 0.0f});
         ball.SetContinuousCollisionDetection(true);
         ball.SetVelocity({0.0f, -40.0f, 0.0f});
         return ball;
       }},
  };
  for (const Case& c : cases) {
    BoxCollider& ground = Ground(0.0f, "PlayGround", {4.0f, 0.02f, 4.0f});
    auto& groundLog = ground.Owner().AddComponent<ContactLog>();
    Rigidbody& body = c.make();
    auto& bodyLog = body.Owner().AddComponent<ContactLog>();
    Ticks(100);
    EXPECT_EQ(bodyLog.hits.size(), 1u) << c.name;
    EXPECT_EQ(groundLog.hits.size(), 1u) << c.name;
    EXPECT_GT(body.Owner().Position().y, 0.0f) << c.name << " went through the ground";
    rt.Destroy(ground.Owner());
    rt.Destroy(body.Owner());
  }
}

TEST_F(PhysicsContactTest, StaticAndKinematicCollidersDoNotTouchEachOther) {
  BoxCollider& ground = Ground();
  auto& groundLog = ground.Owner().AddComponent<ContactLog>();
  Rigidbody& ball = Ball({0.0f, 0.05f, 0.0f});  // resting on the ground from the start
  ball.SetKinematic(true);
  auto& ballLog = ball.Owner().AddComponent<ContactLog>();
  Ticks(20);
  EXPECT_TRUE(ballLog.hits.empty());
  EXPECT_TRUE(groundLog.hits.empty());
  // Unfrozen, it is a dynamic body on the ground.
  ball.SetKinematic(false);
  Ticks(2);
  EXPECT_EQ(ballLog.hits.size(), 1u);
  EXPECT_EQ(groundLog.hits.size(), 1u);
}

TEST_F(PhysicsContactTest, ReceiversMayDestroyAndChangeBodiesWhileContactsAreDelivered) {
  BoxCollider& ground = Ground();
  auto& groundLog = ground.Owner().AddComponent<ContactLog>();
  std::vector<Ref<SceneObject>> balls;
  std::vector<ContactLog*> ballLogs;
  for (int i = 0; i < 3; ++i) {
    Rigidbody& ball = Ball({static_cast<float>(i), 0.15f, 0.0f});
    balls.emplace_back(&ball.Owner());
    ballLogs.push_back(&ball.Owner().AddComponent<ContactLog>());
  }
  // This one freezes itself, throws, and the component after it still hears the contact.
  Rigidbody& keeper = Ball({5.0f, 0.15f, 0.0f});
  auto& keeperLog = keeper.Owner().AddComponent<ContactLog>();
  keeperLog.react = [&](const Collision&) {
    keeper.SetKinematic(true);
    throw std::runtime_error("boom");
  };
  auto& keeperSecond = keeper.Owner().AddComponent<ContactLog>();
  const std::size_t before = world.CollisionObjectCount();
  EXPECT_EQ(before, 5u);
  // The ground entered first, so it hears first: it removes every ball that lands but the keeper,
  // before the balls hear of it.
  groundLog.react = [&, groundObject = &ground.Owner()](const Collision& c) {
    if (c.object.Get() != &keeper.Owner() && c.object.Get() != groundObject)
      rt.Destroy(*c.object);
  };

  Ticks(30);
  EXPECT_EQ(groundLog.hits.size(), 4u);
  for (const auto& ball : balls)
    EXPECT_FALSE(ball) << "a landed ball is gone";
  EXPECT_EQ(world.CollisionObjectCount(), 2u);
  EXPECT_EQ(keeperLog.hits.size(), 1u);
  EXPECT_EQ(keeperSecond.hits.size(), 1u);
  EXPECT_TRUE(keeper.IsKinematic());
  EXPECT_TRUE(log.Contains("OnCollisionEnter of 'Ball' failed: boom"));
  // The world goes on.
  Ticks(10);
  EXPECT_EQ(groundLog.hits.size(), 4u);
}

TEST_F(PhysicsContactTest, AContactWhoseColliderWasDestroyedIsNotDeliveredFurther) {
  // The ground entered first, so it hears first; it takes its own collider away.
  {
    BoxCollider& ground = Ground();
    SceneObject& groundObject = ground.Owner();  // outlives the collider
    Rigidbody& ball = Ball({0.0f, 0.15f, 0.0f});
    auto& ballLog = ball.Owner().AddComponent<ContactLog>();
    auto& groundLog = groundObject.AddComponent<ContactLog>();
    groundLog.react = [&](const Collision&) { rt.Destroy(ground); };
    Ticks(20);
    EXPECT_EQ(groundLog.hits.size(), 1u);
    EXPECT_TRUE(ballLog.hits.empty());
    // With the ground's collider gone the ball falls.
    Ticks(20);
    EXPECT_LT(ball.Owner().Position().y, -0.5f);
    rt.Destroy(groundObject);
    rt.Destroy(ball.Owner());
  }
  // The first of the ball's components destroys the ground: the second one no longer hears.
  {
    Ground();
    Rigidbody& ball = Ball({0.0f, 0.15f, 0.0f});
    auto& first = ball.Owner().AddComponent<ContactLog>();
    auto& second = ball.Owner().AddComponent<ContactLog>();
    first.react = [&](const Collision& c) { rt.Destroy(*c.object); };
    Ticks(20);
    EXPECT_EQ(first.hits.size(), 1u);
    EXPECT_TRUE(second.hits.empty());
  }
}

TEST_F(PhysicsContactTest, BallsReportEachOtherByTheirOwnTags) {
  world.SetGravity({0.0f, 0.0f, 0.0f});
  Rigidbody& a = Ball({0.0f, 1.0f, 0.0f}, 0.05f, 1.0f, "Ball");
  Rigidbody& b = Ball({0.5f, 1.0f, 0.0f}, 0.05f, 1.0f, "Out");
  auto& aLog = a.Owner().AddComponent<ContactLog>();
  auto& bLog = b.Owner().AddComponent<ContactLog>();
  a.SetVelocity({2.0f, 0.0f, 0.0f});
  Ticks(30);
  ASSERT_EQ(aLog.hits.size(), 1u);
  ASSERT_EQ(bLog.hits.size(), 1u);
  EXPECT_EQ(aLog.hits[0].tag, "Out");
  EXPECT_EQ(bLog.hits[0].tag, "Ball");
  EXPECT_EQ(aLog.hits[0].rigidbody.Get(), &b);
  EXPECT_NEAR(aLog.hits[0].relativeVelocity.x, 2.0f, 1e-3f);
  EXPECT_NEAR(bLog.hits[0].relativeVelocity.x, -2.0f, 1e-3f);
  EXPECT_NEAR(aLog.hits[0].normal.x, -1.0f, 1e-3f);  // a is pushed back, towards -x
  // Momentum went over to b.
  EXPECT_GT(b.Velocity().x, 1.0f);
}

}  // namespace
}  // namespace engine
