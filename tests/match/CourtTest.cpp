#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "match/Ball.h"
#include "match/CourtTemplate.h"
#include "match/MatchHarness.h"
#include "match/PlayGround.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

// What lies under (x, z): the tag of the first collider a ray from above meets, and its height.
struct Under {
  std::string tag;
  float height = 0.0f;
};
Under Probe(engine::Runtime& rt, float x, float z) {
  engine::PhysicsWorld& world = *engine::PhysicsWorld::Of(rt);
  world.SyncTransforms();
  engine::RaycastHit hit;
  // Starts below the stands' balls (centre 0.05 above the court).
  if (!world.Raycast({x, 0.04f, z}, {0.0f, -1.0f, 0.0f}, 5.0f, engine::PhysicsWorld::kAllLayers, hit))
    return {};
  return {hit.object ? hit.object->Tag() : std::string("?"), hit.point.y};
}

TEST(CourtLayout, GroundAndOutZonesCoverTheWholePlaygroundFlush) {
  MatchHarness h;
  struct Case {
    float x, z;
    const char* tag;
    float height;
  };
  const Case cases[] = {
      {0.0f, -13.24f, "PlayGround", 0.0f},  // the far end of the legal area
      {1.99f, -4.25f, "PlayGround", 0.0f},
      {0.0f, 11.25f, "PlayGround", 0.0f},  // the back of the throwing area
      {0.0f, 6.7f, "PlayGround", 0.0f},    // under the throwing spot
      {0.0f, -13.26f, "Out", 0.0f},        // behind the far end
      {1.9f, -13.9f, "Out", 0.0f},
      {2.01f, -8.0f, "Out", 0.0f},  // along the sides
      {-2.24f, 3.0f, "Out", 0.0f},
      {0.0f, 13.9f, "Out", 0.0f},        // behind the throwing end
      {2.3f, -8.0f, "Untagged", -0.1f},  // off the playground: the surround, lower
      {0.0f, -14.1f, "Untagged", -0.1f},
      {-3.0f, 15.0f, "Untagged", -0.1f},
  };
  for (const Case& c : cases) {
    const Under under = Probe(h.Runtime(), c.x, c.z);
    EXPECT_EQ(under.tag, c.tag) << c.x << ", " << c.z;
    // Ray casts against boxes are exact only to a few millimetres.
    EXPECT_NEAR(under.height, c.height, 5e-3f) << c.x << ", " << c.z;
  }
}

TEST(CourtLayout, IsTheSameCourtTurnedHalfARound) {
  MatchHarness h;
  // Only the court: the balls wait at one end.
  for (Ball* ball : h.Spawned())
    h.Runtime().Destroy(ball->Object());
  for (float x = -3.0f; x <= 3.0f; x += 0.125f) {
    for (float z = -15.0f; z <= 15.0f; z += 0.125f) {
      const Under a = Probe(h.Runtime(), x, z);
      const Under b = Probe(h.Runtime(), -x, -z);
      // Exactly on a seam either neighbour may answer; everywhere else the two agree.
      const bool seam = std::fabs(std::fabs(x) - 2.0f) < 1e-3f || std::fabs(std::fabs(x) - 2.25f) < 1e-3f ||
                        std::fabs(std::fabs(z) - 13.25f) < 1e-3f || std::fabs(std::fabs(z) - 14.0f) < 1e-3f;
      if (!seam) {
        ASSERT_EQ(a.tag, b.tag) << x << ", " << z;
      }
    }
  }
  // The stands: each near set turned is the other end's set of the same side.
  std::map<std::string, std::vector<glm::vec3>> stands;
  for (const char* tag : {"BallStandServer", "BallStandClient"}) {
    for (engine::SceneObject* s : h.Runtime().FindObjectsWithTag(tag))
      stands[s->Name()].push_back(s->Position());
  }
  ASSERT_EQ(stands.size(), 4u);
  for (const auto& [name, positions] : stands) {
    EXPECT_EQ(positions.size(), 4u) << name;
    const bool far = name.back() == '2';
    const std::string mirror = far ? name.substr(0, name.size() - 1) : name + "2";
    ASSERT_EQ(stands[mirror].size(), positions.size()) << name;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const glm::vec3 p = positions[i];
      const glm::vec3 q = stands[mirror][i];
      EXPECT_NEAR(glm::distance(glm::vec3(-p.x, p.y, -p.z), q), 0.0f, 1e-5f) << name << " " << i;
      EXPECT_FALSE(PlayGround::IsInsideWholePlayground(p)) << name << " " << i;
      // The near sets stand at the throwing end.
      EXPECT_EQ(p.z > 0.0f, !far) << name << " " << i;
    }
  }
}

TEST(CourtLayout, BallsStartAtTheThrowingEndAndLeaveForTheFarEndOnEitherCourt) {
  for (const bool flipped : {false, true}) {
    MatchHarness::Options o;
    o.sidesFlipped = flipped;
    MatchHarness h(o);
    EXPECT_EQ(PlayGround::SidesFlipped(), flipped);
    ASSERT_EQ(h.Spawned().size(), 9u);
    int perSide[3] = {0, 0, 0};
    for (Ball* ball : h.Spawned()) {
      if (ball->IsLittleBall())
        continue;
      ++perSide[static_cast<int>(ball->Owner())];
      const engine::SceneObject* stand = ball->Object().Parent();
      ASSERT_NE(stand, nullptr);
      const std::string side = ball->Owner() == BallOwner::Server ? "BallStandServer" : "BallStandClient";
      EXPECT_EQ(stand->Name(), flipped ? side + "2" : side);
      EXPECT_GT(ball->Position().z, 0.0f) << "starts at the throwing end";
      EXPECT_LT(ball->StandPosition().z, 0.0f) << "leaves for the far end";
      // The Server's balls on one side of the court, the Client's on the other, whichever end.
      EXPECT_EQ(ball->Position().x < 0.0f, ball->Owner() == BallOwner::Server) << flipped;
      EXPECT_TRUE(ball->Body()->IsKinematic());
    }
    EXPECT_EQ(perSide[1], 4);
    EXPECT_EQ(perSide[2], 4);
  }
}

TEST(CourtLayout, ATossEndsAlikeOnTheTurnedCourt) {
  glm::vec3 rest[2];
  for (const bool flipped : {false, true}) {
    MatchHarness::Options o;
    o.sidesFlipped = flipped;
    o.serverSet = "f457b606-eb93-4ed2-bd2f-21034c20c75d";
    o.clientSet = o.serverSet;
    MatchHarness h(o);
    h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
    h.Place(BallOwner::Client, {0.1f, 0.0f, -8.0f});
    const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, {0.0f, 0.0f, -9.5f});
    ASSERT_TRUE(r.finished());
    h.Settle();
    rest[flipped ? 1 : 0] = r.ball->Position();
  }
  // The same bodies in turned poses: the solver's rounding differs a little, nothing more.
  EXPECT_LT(glm::distance(rest[0], rest[1]), 0.01f);
}

TEST(CourtBalls, TemplatesCarryTheBallsBodiesAndSurfaces) {
  MatchHarness h;
  struct Case {
    const char* name;
    float radius;
    float mass;
    bool little;
  };
  const Case cases[] = {{CourtTemplate::kBall, 0.05f, 0.9f, false},
                        {CourtTemplate::kLittleBall, 0.02f, 0.06f, true}};
  for (const Case& c : cases) {
    engine::SceneObject* object = h.Runtime().Instantiate(c.name);
    ASSERT_NE(object, nullptr) << c.name;
    EXPECT_EQ(object->Tag(), "Ball");
    const auto* collider = object->GetComponent<engine::SphereCollider>();
    const auto* body = object->GetComponent<engine::Rigidbody>();
    const auto* ball = object->GetComponent<Ball>();
    ASSERT_TRUE(collider && body && ball) << c.name;
    EXPECT_EQ(collider->Radius(), c.radius);
    EXPECT_EQ(body->Mass(), c.mass);
    EXPECT_TRUE(body->IsKinematic()) << "waits frozen until thrown";
    EXPECT_EQ(body->Drag(), 0.0f);
    EXPECT_EQ(ball->IsLittleBall(), c.little);
    ASSERT_NE(collider->Material(), nullptr);
    // Rolling resistance in proportion to the radius: every ball slows alike.
    EXPECT_NEAR(collider->Material()->RollingFriction() / c.radius, 0.1f, 1e-6f);
  }
  // Two balls never share a surface.
  engine::SceneObject* a = h.Runtime().Instantiate(CourtTemplate::kBall);
  engine::SceneObject* b = h.Runtime().Instantiate(CourtTemplate::kBall);
  EXPECT_NE(a->GetComponent<engine::SphereCollider>()->Material(),
            b->GetComponent<engine::SphereCollider>()->Material());
}

TEST(CourtBalls, RollAboutAsFarAsOnSandAndSettleWithoutCreeping) {
  // Rolling without slipping at 1 m/s on the court: the rolling resistance of 0.1 slows a ball
  // by 0.1 g / 1.4 = 0.70 m/s^2, so it rolls about 0.71 m, whatever its size.
  struct Case {
    bool little;
    float x;
  };
  for (const Case& c : {Case{false, -1.0f}, Case{true, 1.0f}}) {
    MatchHarness h;
    Ball* ball = h.Place(BallOwner::Server, {c.x, 0.0f, -5.0f}, c.little);
    const float r = c.little ? Ball::kLittleRadius : Ball::kRegularRadius;
    ball->Body()->SetVelocity({0.0f, 0.0f, -1.0f});
    ball->Body()->SetAngularVelocity({-1.0f / r, 0.0f, 0.0f});
    ASSERT_TRUE(h.Settle(5.0)) << c.little;
    EXPECT_NEAR(ball->MovedDistance(), 0.71f, 0.1f) << c.little;
    EXPECT_NEAR(ball->Position().x, c.x, 1e-3f);
    // Once stopped it creeps by well under a millimetre before it falls asleep (the tolerance
    // of a lob's "moved" test), and asleep it stays exactly put.
    ball->UpdatePosition();
    ASSERT_TRUE(h.RunUntil([&] { return ball->Body()->IsSleeping(); }, 5.0)) << c.little;
    EXPECT_LT(ball->MovedDistance(), 1e-3f) << c.little;
    ball->UpdatePosition();
    h.Frames(500);
    EXPECT_EQ(ball->MovedDistance(), 0.0f) << c.little;
  }
}

}  // namespace
}  // namespace bocce
