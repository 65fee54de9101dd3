/*
 * Exercises the physics world as a whole: how it is installed and stepped, what counts as being in
 * it, which layers touch, what rays find and whether a run can be repeated exactly. Tests of
 * bodies and layers tick a scene and read back counts and resting heights, while ray tests query
 * their scene as placed, without ticking. The install and determinism tests create a bare Runtime
 * instead of using the fixture, so the world starts out absent or fresh.
 */
#include <glm/geometric.hpp>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using PhysicsWorldTest = PhysicsFixture;

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  return glm::distance(a, b) <= eps;
}

TEST(PhysicsWorldInstallTest, InstallIsIdempotentAndStepsOncePerTick) {
  // The fixture installs a world as it is constructed, so checking for its absence needs a plain
  // Runtime.
  Runtime rt;
  EXPECT_EQ(PhysicsWorld::Of(rt), nullptr);
  PhysicsWorld& world = PhysicsWorld::Install(rt);
  EXPECT_EQ(&PhysicsWorld::Install(rt), &world);
  EXPECT_EQ(PhysicsWorld::Of(rt), &world);
  // A 0.05 s frame holds two 0.02 s ticks (and a remainder); installing twice adds no second hook.
  rt.Step(0.05);
  EXPECT_EQ(world.StepCount(), 2u);
  // The 0.01 s left over from the last frame and this 0.01 s add up to one more tick, so the
  // remainder has to carry over.
  rt.Step(0.01);
  EXPECT_EQ(world.StepCount(), 3u);
  // Frozen time runs no physics.
  rt.Clock().SetTimeScale(0.0f);
  rt.Step(0.1);
  EXPECT_EQ(world.StepCount(), 3u);
}

TEST(PhysicsWorldInstallTest, AColliderInstallsTheWorldItNeeds) {
  Runtime rt;
  rt.CreateObject("Ground").AddComponent<BoxCollider>();
  ASSERT_NE(PhysicsWorld::Of(rt), nullptr);
  EXPECT_EQ(PhysicsWorld::Of(rt)->CollisionObjectCount(), 1u);
}

TEST_F(PhysicsWorldTest, DestroyingOrDisablingRemovesBodiesAndEnablingBringsThemBack) {
  BoxCollider& ground = Ground();
  Rigidbody& a = Ball({0.0f, 0.3f, 0.0f});
  Rigidbody& b = Ball({1.0f, 0.3f, 0.0f});
  EXPECT_EQ(world.CollisionObjectCount(), 3u);
  // One collision object per object, whatever it holds.
  a.Owner().AddComponent<BoxCollider>().SetSize({0.05f, 0.05f, 0.05f});
  EXPECT_EQ(world.CollisionObjectCount(), 3u);

  // The count is read with no tick in between, so removal has to happen within the call.
  rt.Destroy(a.Owner());
  EXPECT_EQ(world.CollisionObjectCount(), 2u);
  b.Owner().SetActive(false);
  EXPECT_EQ(world.CollisionObjectCount(), 1u);
  ground.SetEnabled(false);
  EXPECT_EQ(world.CollisionObjectCount(), 0u);
  EXPECT_FALSE(ground.IsInWorld());
  Ticks(5);

  // Back in, the ground holds the ball again.
  ground.SetEnabled(true);
  b.Owner().SetActive(true);
  EXPECT_EQ(world.CollisionObjectCount(), 2u);
  Ticks(100);
  EXPECT_NEAR(b.Owner().Position().y, 0.05f, 2e-3f);

  // Without its body the ball is static scenery: it stays where it is and holds another ball.
  SceneObject& bObject = b.Owner();  // the Rigidbody itself is freed at the end of the frame
  bObject.SetPosition({1.0f, 1.0f, 0.0f});
  // Only the body goes. The object keeps its collider and so its collision object, which is why
  // the count stays at 2.
  rt.Destroy(b);
  EXPECT_EQ(world.CollisionObjectCount(), 2u);
  Rigidbody& c = Ball({1.0f, 1.3f, 0.0f});
  Ticks(100);
  // Exact comparison: a static object's position must not be touched by the simulation at all.
  EXPECT_EQ(bObject.Position(), glm::vec3(1.0f, 1.0f, 0.0f));
  // Centre 1.0 plus two radii of 0.05. c is dropped from straight above, so nothing pushes it off
  // sideways.
  EXPECT_NEAR(c.Owner().Position().y, 1.1f, 2e-3f);

  rt.Destroy(ground.Owner());
  rt.Destroy(c.Owner());
  rt.Destroy(bObject);
  EXPECT_EQ(world.CollisionObjectCount(), 0u);
}

TEST_F(PhysicsWorldTest, TheCollisionMatrixDecidesWhichLayersTouch) {
  // A ball on layer 1 above a platform on layer 2 above the ground on layer 0.
  Ground();
  SceneObject& platform = rt.CreateObject("Platform");
  platform.SetPosition({0.0f, 0.5f, 0.0f});
  auto& platformBox = platform.AddComponent<BoxCollider>();
  platformBox.SetSize({2.0f, 0.1f, 2.0f});
  platformBox.SetLayer(2);
  Rigidbody& ball = Ball({0.0f, 1.0f, 0.0f});
  ball.Owner().GetComponent<SphereCollider>()->SetLayer(1);
  EXPECT_TRUE(world.LayerCollision(1, 2));
  Ticks(60);
  // The platform is 0.1 thick around 0.5, so its top is at 0.55 and the ball rests one radius
  // higher.
  EXPECT_NEAR(ball.Owner().Position().y, 0.6f, 2e-3f);

  // Turned off while the ball rests there: it drops through to the ground.
  world.SetLayerCollision(2, 1, false);
  // The pair was set as (2, 1) and is read both ways round: the matrix is symmetric, and layer 0
  // is left alone.
  EXPECT_FALSE(world.LayerCollision(1, 2));
  EXPECT_FALSE(world.LayerCollision(2, 1));
  EXPECT_TRUE(world.LayerCollision(1, 0));
  // A resting body may be asleep and left out of the simulation, so it is woken to notice the
  // missing platform.
  ball.WakeUp();
  Ticks(60);
  EXPECT_NEAR(ball.Owner().Position().y, 0.05f, 2e-3f);

  // Moving the ball to another layer brings the platform back for it.
  ball.Owner().GetComponent<SphereCollider>()->SetLayer(3);
  ball.SetPosition({0.0f, 1.0f, 0.0f});
  Ticks(60);
  EXPECT_NEAR(ball.Owner().Position().y, 0.6f, 2e-3f);

  world.SetLayerCollision(0, 32, false);
  EXPECT_TRUE(log.Contains("layers are 0 to 31"));
}

// Scene for the ray tests: a crate over the ground at x = 0 and a ball to the side at x = 3, clear
// of the rays down the middle. The pointers do not own; the objects belong to the runtime.
class PhysicsRaycastTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    ground = &Ground();  // layer 0, top at y = 0
    SceneObject& crate = rt.CreateObject("Crate");
    crate.SetPosition({0.0f, 1.0f, 0.0f});  // top at 1.5
    // The box keeps its default size, and the distances below count on that being 1 wide and 1
    // high.
    box = &crate.AddComponent<BoxCollider>();
    box->SetLayer(3);
    ball = &Ball({3.0f, 0.05f, 0.0f});  // resting, layer 0
  }
  BoxCollider* ground = nullptr;
  BoxCollider* box = nullptr;
  Rigidbody* ball = nullptr;
};

TEST_F(PhysicsRaycastTest, TheClosestHitOnTheMaskedLayers) {
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    std::uint32_t mask;
    bool hits;
    Collider* collider;
    float distance;
  };
  const std::uint32_t all = PhysicsWorld::kAllLayers;
  const std::uint32_t notCrates = all & ~PhysicsWorld::LayerBit(3);
  // From y = 5 the crate's top at 1.5 is 3.5 away, so a limit of 3.4 falls short. Sideways, from x
  // = -5 to the face at -0.5 is 4.5.
  const Case cases[] = {
      {"down onto the crate", {0, 5, 0}, {0, -1, 0}, 10.0f, all, true, box, 3.5f},
      {"direction of any length", {0, 5, 0}, {0, -20, 0}, 10.0f, all, true, box, 3.5f},
      {"crates masked out", {0, 5, 0}, {0, -1, 0}, 10.0f, notCrates, true, ground, 5.0f},
      {"only crates", {0.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, PhysicsWorld::LayerBit(3), true, box, 3.5f},
      {"nothing masked in", {0, 5, 0}, {0, -1, 0}, 10.0f, 0u, false, nullptr, 0.0f},
      {"too short", {0, 5, 0}, {0, -1, 0}, 3.4f, all, false, nullptr, 0.0f},
      {"sideways into the crate", {-5, 1, 0}, {1, 0, 0}, 10.0f, all, true, box, 4.5f},
      {"zero direction", {0, 5, 0}, {0, 0, 0}, 10.0f, all, false, nullptr, 0.0f},
      {"zero length", {0, 5, 0}, {0, -1, 0}, 0.0f, all, false, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = world.Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit);
    ASSERT_EQ(found, c.hits) << c.name;
    if (!found)
      continue;
    EXPECT_EQ(hit.collider.Get(), c.collider) << c.name;
    EXPECT_EQ(hit.object.Get(), &c.collider->Owner()) << c.name;
    EXPECT_EQ(hit.rigidbody.Get(), nullptr) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    // Distances are in world units whatever the direction's length, so it is normalised first: {0,
    // -20, 0} still gives 3.5.
    EXPECT_TRUE(Near(hit.point, c.origin + glm::normalize(c.direction) * c.distance)) << c.name;
    EXPECT_TRUE(Near(hit.normal, -glm::normalize(c.direction))) << c.name;
  }
}

TEST_F(PhysicsRaycastTest, HitsOnBodiesAllAlongTheRayAndAgainstOneCollider) {
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Ray{{3.0f, 2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 5.0f, hit));
  EXPECT_EQ(hit.rigidbody.Get(), ball);
  EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);

  const std::vector<RaycastHit> hits = world.RaycastAll(Ray{{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f);
  // Hits come nearest first: the crate at 3.5, then the ground at 5.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider.Get(), box);
  EXPECT_EQ(hits[1].collider.Get(), ground);

  // Against the ground alone the crate in between does not count, whatever its layer.
  ASSERT_TRUE(ground->Raycast(Ray{{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f, hit));
  EXPECT_EQ(hit.collider.Get(), ground);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_TRUE(Near(hit.normal, {0.0f, 1.0f, 0.0f}));
  EXPECT_FALSE(box->Raycast(Ray{{5.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f, hit));
  // A collider out of the world is not hit.
  box->SetEnabled(false);
  EXPECT_FALSE(box->Raycast(Ray{{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f, hit));
  ASSERT_TRUE(world.Raycast(Ray{{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f, hit));
  EXPECT_EQ(hit.collider.Get(), ground);
}

TEST_F(PhysicsRaycastTest, RaysIgnoreTheCollisionMatrixAndSeeSyncedMoves) {
  // A layer that touches nothing is still there for rays.
  for (int layer = 0; layer < PhysicsWorld::kLayerCount; ++layer)
    world.SetLayerCollision(3, layer, false);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Ray{{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f, hit));
  EXPECT_EQ(hit.collider.Get(), box);

  // Moved by game code, the crate is found in its new place once synced.
  box->Owner().SetPosition({5.0f, 1.0f, 0.0f});
  // No tick runs before the next query, so this call is what brings the new position into the
  // world.
  world.SyncTransforms();
  ASSERT_TRUE(world.Raycast(Ray{{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f, hit));
  EXPECT_EQ(hit.collider.Get(), ground);
  ASSERT_TRUE(world.Raycast(Ray{{5.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 10.0f, hit));
  EXPECT_EQ(hit.collider.Get(), box);
}

// A scene with collisions between balls, a frozen ball released mid-way and a teleport.
std::vector<glm::vec3> RunScenario() {
  Runtime rt;
  PhysicsWorld::Install(rt);
  SceneObject& ground = rt.CreateObject("Ground");
  ground.SetPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
  auto material = std::make_shared<PhysicMaterial>();
  material->SetBounciness(0.5f);
  material->SetRollingFriction(0.001f);
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = rt.CreateObject("Ball");
    // Three layers of four, 0.3 apart in height; columns are 0.13 apart for balls 0.1 across. Ball
    // 5 starts at about {0.13, 0.35, 0.35}.
    o.SetPosition({0.13f * static_cast<float>(i % 4), 0.05f + 0.3f * static_cast<float>(i / 4), 0.07f * i});
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.SetRadius(0.05f);
    sphere.SetMaterial(material);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetContinuousCollisionDetection(i % 2 == 0);
    // Velocity falls with i through about zero at ball 6, so later balls head back against earlier
    // ones.
    body.SetVelocity({1.5f - 0.25f * static_cast<float>(i), 0.0f, 0.9f - 0.15f * static_cast<float>(i)});
    balls.push_back(&body);
  }
  balls[5]->SetKinematic(true);
  for (int frame = 0; frame < 200; ++frame) {
    if (frame == 60)
      balls[5]->SetKinematic(false);
    if (frame == 90)
      balls[7]->Owner().SetPosition({0.2f, 0.6f, 0.3f});
    rt.Step(0.02);
  }
  // Two entries per ball: even indices hold positions, odd ones velocities. The caller relies on
  // this layout.
  std::vector<glm::vec3> out;
  for (Rigidbody* b : balls) {
    out.push_back(b->Owner().Position());
    out.push_back(b->Velocity());
  }
  return out;
}

TEST(PhysicsDeterminismTest, TheSameScenarioGivesBitIdenticalResults) {
  const std::vector<glm::vec3> first = RunScenario();
  const std::vector<glm::vec3> second = RunScenario();
  ASSERT_EQ(first.size(), second.size());
  bool moved = false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    // No tolerance: a result that depended on addresses, time or leftover state could differ in
    // the last bit.
    EXPECT_EQ(first[i], second[i]) << "value " << i;
    if (i % 2 == 0 && first[i].y < 0.2f)
      moved = true;
  }
  EXPECT_TRUE(moved) << "the scenario should have settled balls on the ground";
}

}  // namespace
}  // namespace engine
