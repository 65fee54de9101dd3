/*
 * Checks that the sizes, centres, scales and meshes given to colliders become the shapes the
 * simulation works with. Each test builds objects through the fixture, runs 0.02 s ticks and
 * compares the outcome with plain geometry, such as ground top plus half the object's height.
 * Contacts reach the tests through HitLog, which has to be attached before the ticks in which they
 * happen.
 */
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using ColliderTest = PhysicsFixture;

TEST_F(ColliderTest, SizesFollowTheLossyScaleAtEntry) {
  struct Case {
    const char* name;
    bool sphere;
    glm::vec3 scale;
    float restHeight;  // of the object's origin above the ground
  };
  // A radius of 0.05 times the largest component 3 rests at 0.15; a box 0.1 high scaled by 4 is
  // 0.4 high and rests at 0.2. The sign is dropped: -2 sizes like 2.
  const Case cases[] = {
      {"sphere, uniform scale", true, {2.0f, 2.0f, 2.0f}, 0.1f},
      {"sphere takes the largest component", true, {1.0f, 3.0f, 0.5f}, 0.15f},
      {"box, per axis", false, {1.0f, 4.0f, 1.0f}, 0.2f},
      {"box, mirrored", false, {-2.0f, 2.0f, 2.0f}, 0.1f},
  };
  Ground();
  float x = -6.0f;
  for (const Case& c : cases) {
    SceneObject& object = rt.CreateObject(c.name);
    object.SetLocalScale(c.scale);
    object.SetPosition({x, 1.0f, 0.0f});
    x += 3.0f;
    if (c.sphere) {
      object.AddComponent<SphereCollider>().SetRadius(0.05f);
    } else {
      object.AddComponent<BoxCollider>().SetSize({0.1f, 0.1f, 0.1f});
    }
    object.AddComponent<Rigidbody>();
    Ticks(100);
    EXPECT_NEAR(object.Position().y, c.restHeight, 2e-3f) << c.name;
  }
}

TEST_F(ColliderTest, ChangingTheShapeOfALiveColliderTakesEffect) {
  Ground();
  Rigidbody& ball = Ball({0.0f, 0.2f, 0.0f});
  Ticks(60);
  EXPECT_NEAR(ball.Owner().Position().y, 0.05f, 2e-3f);
  // The ball lies at 0.05 and now reaches 0.05 into the ground, so the solver has to push it up to
  // 0.1.
  ball.Owner().GetComponent<SphereCollider>()->SetRadius(0.1f);
  Ticks(60);
  EXPECT_NEAR(ball.Owner().Position().y, 0.1f, 2e-3f);
  // With the shape's centre above the body's centre of mass (the object's origin) the ball rests
  // weighted at the bottom, origin 0.03 lower.
  ball.Owner().GetComponent<SphereCollider>()->SetCenter({0.0f, 0.03f, 0.0f});
  Ticks(100);
  EXPECT_NEAR(ball.Owner().Position().y, 0.07f, 2e-3f);
  // Refused sizes keep the old one.
  ball.Owner().GetComponent<SphereCollider>()->SetRadius(-1.0f);
  EXPECT_EQ(ball.Owner().GetComponent<SphereCollider>()->Radius(), 0.1f);
  EXPECT_TRUE(log.Contains("radius"));
}

// Keeps copies of the contacts in order of arrival, so a test can count and inspect them after the
// ticks.
class HitLog : public Component {
 public:
  void OnCollisionEnter(const Collision& collision) override { hits.push_back(collision); }
  std::vector<Collision> hits;
};

TEST_F(ColliderTest, AnObjectWithSeveralCollidersReportsWhichOneWasTouched) {
  // One static object, two pads side by side with offset centres.
  SceneObject& pads = rt.CreateObject("Pads");
  auto& left = pads.AddComponent<BoxCollider>();
  left.SetSize({1.0f, 0.1f, 1.0f});
  left.SetCenter({-1.0f, 0.0f, 0.0f});
  auto& right = pads.AddComponent<BoxCollider>();
  right.SetSize({1.0f, 0.1f, 1.0f});
  right.SetCenter({1.0f, 0.0f, 0.0f});
  EXPECT_EQ(world.CollisionObjectCount(), 1u);
  Rigidbody& a = Ball({-1.0f, 0.3f, 0.0f});
  // b drops 0.4 m and a 0.2 m onto pads whose tops are at 0.05, so a lands first. The order of
  // padLog.hits checked below rests on that.
  Rigidbody& b = Ball({1.0f, 0.5f, 0.0f});
  auto& aLog = a.Owner().AddComponent<HitLog>();
  auto& bLog = b.Owner().AddComponent<HitLog>();
  auto& padLog = pads.AddComponent<HitLog>();
  Ticks(60);
  ASSERT_EQ(aLog.hits.size(), 1u);
  ASSERT_EQ(bLog.hits.size(), 1u);
  EXPECT_EQ(aLog.hits[0].collider.Get(), &left);
  EXPECT_EQ(bLog.hits[0].collider.Get(), &right);
  ASSERT_EQ(padLog.hits.size(), 2u);
  EXPECT_EQ(padLog.hits[0].thisCollider.Get(), &left);
  EXPECT_EQ(padLog.hits[1].thisCollider.Get(), &right);
  EXPECT_NEAR(a.Owner().Position().y, 0.1f, 2e-3f);

  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Ray{{1.3f, 2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 5.0f, hit));
  EXPECT_EQ(hit.collider.Get(), &right);
  // The same ray misses left: a collider's own Raycast tests its shape alone, though both pads
  // share one collision object.
  EXPECT_FALSE(left.Raycast(Ray{{1.3f, 2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 5.0f, hit));
  ASSERT_TRUE(left.Raycast(Ray{{-1.3f, 2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 5.0f, hit));
  EXPECT_NEAR(hit.point.y, 0.05f, 1e-3f);
}

TEST_F(ColliderTest, AMeshColliderIsStaticSceneryThatHoldsBallsAndTakesRays) {
  // A 4 x 4 quad at y = 0.2 in two triangles, and a scaled copy: one unit is two metres.
  SceneObject& court = rt.CreateObject("Court");
  court.SetTag("PlayGround");
  auto& mesh = court.AddComponent<MeshCollider>();
  // Both triangles wind counter-clockwise seen from above, so their normals point to +y as the ray
  // test below expects.
  mesh.SetMesh({{-2, 0.2f, -2}, {2, 0.2f, -2}, {2, 0.2f, 2}, {-2, 0.2f, 2}}, {0, 2, 1, 0, 3, 2});
  EXPECT_EQ(mesh.TriangleCount(), 2u);
  Rigidbody& ball = Ball({0.5f, 0.5f, 0.5f});
  auto& ballLog = ball.Owner().AddComponent<HitLog>();
  Ticks(100);
  EXPECT_NEAR(ball.Owner().Position().y, 0.25f, 2e-3f);
  // The ball comes down at x = z, on the edge the two triangles share, and that still has to count
  // as one contact.
  ASSERT_EQ(ballLog.hits.size(), 1u);
  EXPECT_EQ(ballLog.hits[0].tag, "PlayGround");
  RaycastHit hit;
  ASSERT_TRUE(mesh.Raycast(Ray{{-1.0f, 3.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}, 5.0f, hit));
  EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
  EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-4f);
  EXPECT_FALSE(mesh.Raycast(Ray{{3.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 5.0f, hit));

  SceneObject& big = rt.CreateObject("Big");
  big.SetLocalScale({2.0f, 2.0f, 2.0f});
  big.SetPosition({10.0f, 0.0f, 0.0f});
  big.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                           {0, 2, 1, 0, 3, 2});
  // Scaled by 2 the quad spans x from 8 to 12. Unscaled it would end at 11 and this ray would
  // miss.
  ASSERT_TRUE(world.Raycast(Ray{{11.8f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 5.0f, hit));
  EXPECT_EQ(hit.object.Get(), &big);
}

TEST_F(ColliderTest, BadMeshesAndMeshesOnRigidBodiesAreRefused) {
  SceneObject& object = rt.CreateObject("Broken");
  auto& mesh = object.AddComponent<MeshCollider>();
  mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
  mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
  // Two indices make no triangle, and index 3 is past the last of three vertices, so neither call
  // leaves triangles behind.
  EXPECT_EQ(mesh.TriangleCount(), 0u);
  EXPECT_TRUE(log.Contains("whole triangles"));
  EXPECT_TRUE(log.Contains("out of range"));

  // On a moving body the mesh takes no part: the body falls through where the mesh would be.
  SceneObject& moving = rt.CreateObject("Moving");
  moving.SetPosition({0.0f, 1.0f, 0.0f});
  moving.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1});
  moving.AddComponent<Rigidbody>();
  EXPECT_TRUE(log.Contains("static scenery only"));
  Ground(0.0f);
  Rigidbody& ball = Ball({0.0f, 0.05f, 0.0f});
  Ticks(30);
  // 30 ticks are 0.6 s of free fall, about 1.8 m, which takes it from 1.0 to roughly -0.8, below
  // the ground as well.
  EXPECT_LT(moving.Position().y, 0.05f);  // passed through the ball's place
  EXPECT_NEAR(ball.Owner().Position().y, 0.05f, 2e-3f);
}

}  // namespace
}  // namespace engine
