/*
 * Plays throws in a simulated match and checks where balls land, when a throw counts as over, what
 * it earns and how balls are painted. A typical test builds a MatchHarness, puts the little ball
 * on the court, takes a waiting ball for one side and throws it, then runs the simulation until a
 * condition holds or a time limit passes. The ball lists, the points and the notifications are
 * reached through static calls, so cases build a harness of their own instead of reusing one.
 * Results saved at a touch-down must be read before GetNextBallData applies the rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/ScoreManager.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "match/Ball.h"
#include "match/MatchHarness.h"
#include "match/PlayGround.h"
#include "services/GameManager.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

// Rubber: bounciness 0.5, backspin drag 1.0. Illicit: bounciness 0, backspin drag 2.9.
constexpr const char* kRubber = "f457b606-eb93-4ed2-bd2f-21034c20c75d";
constexpr const char* kIllicit = "cbb04c31-991d-4f12-aa53-950ac527c43a";

// Fixes the set of each side by id, server first, so that bounce and backspin drag are known
// numbers; the other options keep their defaults.
MatchHarness::Options Sets(const char* server, const char* client) {
  MatchHarness::Options o;
  o.serverSet = server;
  o.clientSet = client;
  return o;
}

// Out of the way of every throw below, inside its legal band.
const glm::vec3 kLittleAside{1.5f, 0.0f, -11.0f};

// Leaves out height, because aim points are given on the ground (y 0) while a ball's position is
// its centre, one radius higher.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// A toss that meets no ball is steered, so it must end on the aim point to within 2 cm at short
// and long range alike. The little ball is thrown under the same rules, with its own radius.
TEST(BallToss, ThatTouchesNothingRestsOnItsRaisedAimPoint) {
  struct Case {
    const char* what;
    bool little;
    glm::vec3 aim;
  };
  // Straight throws at 8, 12 and 15 m from the throwing spot, and the corners of the court.
  const Case cases[] = {
      {"8 m", false, {0.0f, 0.0f, Ball::kThrowingSpot.z - 8.0f}},
      {"12 m", false, {0.0f, 0.0f, Ball::kThrowingSpot.z - 12.0f}},
      {"15 m", false, {0.0f, 0.0f, Ball::kThrowingSpot.z - 15.0f}},
      {"far corner", false, {1.8f, 0.0f, -13.0f}},
      {"near side", false, {-1.8f, 0.0f, -4.5f}},
      {"little ball, middle", true, {0.0f, 0.0f, -8.75f}},
      {"little ball, far side", true, {-1.5f, 0.0f, -11.0f}},
  };
  // Each case gets a new court, so a ball left by the case before cannot lie in the way.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchHarness h(Sets(kRubber, kRubber));
    // When the little ball is the one being thrown, it cannot also be placed on the court first.
    if (!c.little)
      h.Place(BallOwner::Server, kLittleAside, true);
    Ball* ball = h.Take(c.little, BallOwner::Server);
    ASSERT_NE(ball, nullptr);
    const float radius = c.little ? Ball::kLittleRadius : Ball::kRegularRadius;
    // Counted rather than flagged, so that a second call for the same throw fails the check at the
    // end.
    int callbacks = 0;
    ball->Throw(c.aim, false, false, [&callbacks] { ++callbacks; });
    // The destination is the aim lifted by the ball's radius: it is where the centre comes to
    // rest, not the point on the ground.
    EXPECT_EQ(ball->ThrowDestination(), c.aim + glm::vec3(0.0f, radius, 0.0f));
    // The swing: two seconds frozen on the throwing spot.
    h.RunUntil([] { return false; }, 1.9);
    // A predicate that returns false makes RunUntil a plain wait. After 1.9 s the swing has a
    // tenth of a second left, so the ball must still be frozen; the next wait of up to 0.2 s spans
    // the release.
    EXPECT_TRUE(ball->Body()->IsKinematic());
    EXPECT_EQ(ball->Position(), Ball::kThrowingSpot);
    h.RunUntil([&] { return !ball->Body()->IsKinematic(); }, 0.2);
    // A released ball is fast, and with continuous detection the physics does not let it pass
    // through another ball between two steps.
    EXPECT_TRUE(ball->Body()->ContinuousCollisionDetection());
    ASSERT_TRUE(h.RunUntil([&] { return ball->IsMoving(); }, 0.2));
    // Half-way it is still under way, slowing as it nears the aim.
    ASSERT_TRUE(h.RunUntil(
        [&] { return Horizontal(ball->Position(), c.aim) < 0.5f * Horizontal(Ball::kThrowingSpot, c.aim); },
        20.0));
    // For the 8 m throw this point is reached with less than 4 m to go. A ball judged at rest here
    // would end the throw in mid-course.
    EXPECT_TRUE(ball->IsMoving());
    // Judged at rest only once it is on the aim point, not a tenth of a metre short.
    ASSERT_TRUE(h.RunUntil([&] { return !ball->IsMoving(); }, 20.0));
    // The place is checked twice: at the moment the ball is judged at rest, which catches stopping
    // too early, and again after Settle, which catches creeping on afterwards.
    EXPECT_LT(Horizontal(ball->Position(), c.aim), 0.02f);
    // The callback may come later than the moment the ball stops counting as moving, so it gets up
    // to two more seconds.
    ASSERT_TRUE(h.RunUntil([&] { return callbacks > 0; }, 2.0));
    h.Settle();
    EXPECT_LT(Horizontal(ball->Position(), c.aim), 0.02f);
    EXPECT_NEAR(ball->Position().y, ball->ThrowDestination().y, 0.005f);
    // Coming to rest on the court does not count as a collision, and the little ball set aside was
    // not touched.
    EXPECT_FALSE(ball->WasCollisionDetected());
    EXPECT_EQ(callbacks, 1);
  }
}

// Makes the same throw twice, with and without backspin, so that a difference between the runs can
// only come from the spin.
TEST(BallToss, ThatHitsABallIsNoLongerSteeredAndBackspinBrakesIt) {
  struct Run {
    float dragAfterHit = -1.0f;
    float dragAtRest = -1.0f;
    float restZ = 0.0f;
    float fromDestination = 0.0f;
    bool collided = false;
  };
  // The computer's ball at z -6 lies on the straight line to the aim at z -9, so the toss has to
  // hit it before it arrives.
  auto run = [](bool backSpin) {
    MatchHarness h(Sets(kIllicit, kIllicit));
    h.Place(BallOwner::Server, kLittleAside, true);
    h.Place(BallOwner::Client, {0.0f, 0.0f, -6.0f});
    Ball* ball = h.Take(false, BallOwner::Server);
    int callbacks = 0;
    ball->Throw({0.0f, 0.0f, -9.0f}, false, backSpin, [&callbacks] { ++callbacks; });
    Run r;
    h.RunUntil([&] { return ball->WasCollisionDetected(); }, 20.0);
    // Runs one frame past the hit, so that the drag read below is the value in force after the
    // ball has reacted to it.
    h.Frames(1);
    r.collided = ball->WasCollisionDetected();
    r.dragAfterHit = ball->Body()->Drag();
    h.RunUntil([&] { return callbacks > 0; }, 20.0);
    h.Settle();
    // The brake must be gone once the throw is over; drag left on the body would also slow the
    // ball when a later throw knocks it.
    r.dragAtRest = ball->Body()->Drag();
    r.restZ = ball->Position().z;
    r.fromDestination = glm::distance(ball->Position(), ball->ThrowDestination());
    return r;
  };
  const Run plain = run(false);
  const Run spin = run(true);
  for (const Run* r : {&plain, &spin}) {
    EXPECT_TRUE(r->collided);
    // Steered on, it would have glided onto -9.05; physics alone left it well short.
    EXPECT_GT(r->fromDestination, 1.0f);
    EXPECT_EQ(r->dragAtRest, 0.0f);
  }
  // Without backspin the hit leaves the drag at 0; with it the drag jumps to the value of the
  // thrower's set, 2.9 for Illicit.
  EXPECT_EQ(plain.dragAfterHit, 0.0f);
  EXPECT_EQ(spin.dragAfterHit, BallCharacteristics::Find(kIllicit)->BackSpinDrag());
  // Braked, it stops shorter (nearer the thrower, at larger z).
  EXPECT_GT(spin.restZ, plain.restZ + 0.2f);
}

// Throws a set with bounce 0.5 and one with bounce 0 at near and far targets. The first touch-down
// is what counts, so how far the ball bounces or rolls on afterwards does not matter.
TEST(BallLob, LandsWithinPointThreeOfItsTarget) {
  struct Case {
    const char* set;
    glm::vec3 aim;
  };
  const Case cases[] = {
      {kRubber, {0.0f, 0.0f, -3.3f}},  // 10 m
      {kIllicit, {0.0f, 0.0f, -3.3f}},
      {kRubber, {1.2f, 0.0f, -8.0f}},
      {kIllicit, {-1.5f, 0.0f, -12.0f}},
  };
  for (const Case& c : cases) {
    MatchHarness h(Sets(c.set, c.set));
    h.Place(BallOwner::Server, kLittleAside, true);
    const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, c.aim, true);
    ASSERT_TRUE(r.finished());
    EXPECT_EQ(r.callbacks, 1);
    // The first touch-down is the ball's saved position until the rules are applied.
    EXPECT_LT(Horizontal(r.ball->InitialPosition(), c.aim), 0.3f) << c.aim.x << " " << c.aim.z;
    EXPECT_TRUE(r.ball->LobThrow());
  }
}

// Where a 10 m lob of the Illicit set first touches down, measured on an empty court.
glm::vec3 TouchDownOfTenMetreLob() {
  // The harness goes away on return, so the position is handed back by value instead of through
  // the ball. Tests that use it must repeat this very throw with the same set, or their offsets
  // are measured from the wrong point.
  MatchHarness h(Sets(kIllicit, kIllicit));
  h.Place(BallOwner::Server, kLittleAside, true);
  return h.TakeAndThrow(false, BallOwner::Server, {0.0f, 0.0f, -3.3f}, true).ball->InitialPosition();
}

// Targets are set out relative to the measured touch-down, so the expected hit distance is simply
// the length of the offset, provided that the lob really moves an opponent's ball. A target that
// is missed, or that belongs to the thrower, gives 0.
TEST(BallLob, HitDistanceIsFromTheTouchDownToTheNearestOpponentBallItMoved) {
  const glm::vec3 touch = TouchDownOfTenMetreLob();
  struct Case {
    const char* what;
    BallOwner targetOwner;
    glm::vec3 offset;  // of the target ball's foot from the touch-down point
    bool settling;     // its place was saved while it still crept (1 cm/s)
    float hitDistance;
    int points;
  };
  // Points fall as the distance grows: 0.102 m earns 40 and 0.202 m earns 30. A hit distance of 0
  // stands for no hit and earns nothing; it does not mean a perfect one.
  const Case cases[] = {
      {"an opponent ball 0.1 ahead, hit and moved",
       BallOwner::Client,
       {0.0f, 0.0f, -0.102f},
       false,
       0.102f,
       40},
      {"an opponent ball 0.2 ahead, hit and moved",
       BallOwner::Client,
       {0.0f, 0.0f, -0.202f},
       false,
       0.202f,
       30},
      // A lob digs into the sand where it lands and rolls on only a few decimetres.
      {"an opponent ball 0.45 ahead, beyond the lob's roll",
       BallOwner::Client,
       {0.0f, 0.0f, -0.45f},
       false,
       0.0f,
       0},
      {"an opponent ball 0.3 aside, not touched", BallOwner::Client, {0.3f, 0.0f, 0.0f}, false, 0.0f, 0},
      {"the same, still settling when saved", BallOwner::Client, {0.3f, 0.0f, 0.0f}, true, 0.0f, 0},
      {"only the thrower's own ball", BallOwner::Server, {0.0f, 0.0f, -0.102f}, false, 0.0f, 0},
  };
  for (const Case& c : cases) {
    MatchHarness h(Sets(kIllicit, kIllicit));
    h.Place(BallOwner::Server, kLittleAside, true);
    // The height of the touch-down is that of the ball's centre, so it is replaced by 0: Place
    // wants the point under the ball.
    Ball* target = h.Place(c.targetOwner, glm::vec3(touch.x, 0.0f, touch.z) + c.offset);
    if (c.settling) {
      // Gives the ball a slow roll without slipping: 1 cm/s along x goes with a turn of minus
      // speed over radius about z. UpdatePosition then saves its place while it creeps, so it
      // later shows a tiny moved distance that must not be taken for a hit.
      target->Body()->SetVelocity({0.01f, 0.0f, 0.0f});
      target->Body()->SetAngularVelocity({0.0f, 0.0f, -0.01f / Ball::kRegularRadius});
      target->UpdatePosition();
    }
    const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, {0.0f, 0.0f, -3.3f}, true);
    ASSERT_TRUE(r.finished()) << c.what;
    // The lob has to land exactly where it did on the empty court; otherwise the offsets in the
    // table would not describe this throw.
    EXPECT_LT(Horizontal(r.ball->InitialPosition(), touch), 1e-4f) << c.what;
    EXPECT_NEAR(r.ball->LobThrowHitDistance(), c.hitDistance, 2e-3f) << c.what;
    EXPECT_EQ(ScoreManager::Points(), c.points) << c.what;
    if (c.hitDistance > 0.0f) {
      // A real hit shifts the target by more than a centimetre, well clear of the sub-millimetre
      // creep in the settling case.
      EXPECT_GT(target->MovedDistance(), 0.01f) << c.what;
    } else if (c.settling) {
      // It did creep, by less than a millimetre.
      EXPECT_GT(target->MovedDistance(), 0.0f) << c.what;
      EXPECT_LT(target->MovedDistance(), 1e-3f) << c.what;
    }
  }
}

// The target belongs to the server because here the client throws. The distance is still measured,
// 0.302 m, but the points count only for the local side and stay at 0.
TEST(BallLob, TheComputersHitEarnsTheLocalPlayerNothing) {
  const glm::vec3 touch = TouchDownOfTenMetreLob();
  MatchHarness h(Sets(kIllicit, kIllicit));
  h.Place(BallOwner::Server, kLittleAside, true);
  h.Place(BallOwner::Server, glm::vec3(touch.x, 0.0f, touch.z - 0.302f));
  const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Client, {0.0f, 0.0f, -3.3f}, true);
  EXPECT_NEAR(r.ball->LobThrowHitDistance(), 0.302f, 2e-3f);
  EXPECT_EQ(ScoreManager::Points(), 0);
}

// The aim at z -14.5 lies well beyond the ball at z -13.05, so the toss arrives with enough speed
// to push it over the edge, while the hit ends its own steering and leaves it on the court.
TEST(BallContact, ABallPushedOntoAnOutZoneIsOut) {
  MatchHarness h(Sets(kRubber, kRubber));
  h.Place(BallOwner::Server, kLittleAside, true);
  Ball* pushed = h.Place(BallOwner::Client, {0.0f, 0.0f, -13.05f});
  const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, {0.0f, 0.0f, -14.5f});
  ASSERT_TRUE(r.finished());
  EXPECT_TRUE(pushed->IsOut());
  EXPECT_LT(pushed->Position().z, -13.25f);
  // The pusher stopped on the court.
  EXPECT_FALSE(r.ball->IsOut());
  EXPECT_TRUE(r.ball->WasCollisionDetected());
  // Out balls go to their stand when the rules are applied; the pusher stays.
  MatchHarness::Rules().GetNextBallData();
  EXPECT_EQ(pushed->Position(), pushed->StandPosition());
  EXPECT_TRUE(pushed->Body()->IsKinematic());
  EXPECT_NE(r.ball->Position(), r.ball->StandPosition());
  // The list now holds only the thrower: the out ball has left it, and the little ball is not kept
  // there although it lies on the court.
  EXPECT_EQ(Ball::PlayBalls(), std::vector<Ball*>{r.ball});
}

// No ball lies on the way to x 2.15, so the collision flag can be set without hitting one. Once it
// is set, the toss is no longer pulled towards its aim.
TEST(BallContact, ATossRollingOntoTheSideStripIsOutAndNoLongerSteered) {
  MatchHarness h;
  h.Place(BallOwner::Server, kLittleAside, true);
  const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, {2.15f, 0.0f, -8.0f});
  ASSERT_TRUE(r.finished());
  EXPECT_TRUE(r.ball->IsOut());
  EXPECT_TRUE(r.ball->WasCollisionDetected());
  // Resetting a ball clears it.
  r.ball->ResetPosition();
  EXPECT_FALSE(r.ball->IsOut());
}

// One throw leaves over the far end and one over the side. The ball must be held where it crosses
// the edge, and its throw must still end with one callback so that the round can go on.
TEST(BallStop, ABallLeavingTheWholePlaygroundIsFrozenThere) {
  for (const glm::vec3 aim : {glm::vec3(0.0f, 0.0f, -15.0f), glm::vec3(3.0f, 0.0f, -8.0f)}) {
    MatchHarness h;
    h.Place(BallOwner::Server, kLittleAside, true);
    const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, aim);
    ASSERT_TRUE(r.finished()) << aim.x;
    EXPECT_EQ(r.callbacks, 1);
    EXPECT_TRUE(r.ball->Body()->IsKinematic()) << aim.x;
    EXPECT_FALSE(PlayGround::IsInsideWholePlayground(*r.ball)) << aim.x;
    EXPECT_FALSE(r.ball->InPlayGround()) << aim.x;
    // Held just past the edge, not fallen away.
    const PlayGround::Box& whole = PlayGround::kWholePlayground;
    const glm::vec3 p = r.ball->Position();
    // Clamping gives the nearest point of the box, so this distance is how far outside the ball
    // is. A ball 0.06 past one side gives 0.06 and passes; one inside would give 0, which the
    // check of IsInsideWholePlayground above rules out.
    EXPECT_LT(glm::distance(glm::clamp(p, whole.min, whole.max), p), 0.1f) << aim.x;
    EXPECT_GT(p.y, 0.0f) << aim.x;
  }
}

// All three throws share one court, so the later ones start among balls that the earlier ones have
// moved.
TEST(BallStop, TheStoppedCheckEndsEachThrowOnceAfterEveryBallRests) {
  MatchHarness h(Sets(kRubber, kRubber));
  h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
  h.Place(BallOwner::Client, {0.05f, 0.0f, -7.0f});
  h.Place(BallOwner::Client, {-0.2f, 0.0f, -8.2f});
  h.Place(BallOwner::Server, {0.3f, 0.0f, -8.6f});
  struct Throw {
    const char* what;
    BallOwner owner;
    glm::vec3 aim;
    bool lob;
  };
  const Throw throws[] = {
      {"a toss into the cluster", BallOwner::Server, {0.0f, 0.0f, -9.0f}, false},
      {"a lob onto the cluster", BallOwner::Client, {0.0f, 0.0f, -8.5f}, true},
      {"a toss that touches nothing", BallOwner::Server, {-1.5f, 0.0f, -5.0f}, false},
  };
  for (const Throw& t : throws) {
    Ball* ball = h.Take(false, t.owner);
    int callbacks = 0;
    bool allAtRest = true;
    // Looks at the balls from inside the callback, because the question is whether they rest at
    // the moment the throw ends. One moving ball turns allAtRest false for good.
    ball->Throw(t.aim, t.lob, false, [&] {
      ++callbacks;
      for (Ball* b : h.Spawned())
        allAtRest = allAtRest && !b->IsMoving();
    });
    h.RunUntil([&] { return callbacks > 0; }, 30.0);
    // Every other ball's check runs in the next half second; none may end the throw again.
    h.RunUntil([] { return false; }, 3.0);
    EXPECT_EQ(callbacks, 1) << t.what;
    EXPECT_TRUE(allAtRest) << t.what;
    // Applies the rules before the next throw, so that it starts from a court whose out balls have
    // gone to their stands.
    MatchHarness::Rules().GetNextBallData();
  }
}

// The thrown ball stops long before the little ball does, which separates the two conditions:
// ending the throw on the first alone would call back too soon.
TEST(BallStop, AThrowEndsOnlyOnceTheLittleBallHasStoppedToo) {
  MatchHarness h;
  Ball* little = h.Place(BallOwner::Server, {1.5f, 0.0f, -4.5f}, true);
  Ball* ball = h.Take(false, BallOwner::Server);
  bool littleMoving = true;
  double endedAt = 0.0;
  // A short toss, about 2.5 s from release to rest.
  ball->Throw({0.0f, 0.0f, 5.5f}, false, false, [&] {
    // Tests the speed as well as IsMoving, so the check does not rest on the ball's own judgement
    // alone.
    littleMoving = little->IsMoving() || glm::length(little->Body()->Velocity()) > 0.1f;
    endedAt = h.GameTime();
  });
  ASSERT_TRUE(h.RunUntil([&] { return ball->IsMoving(); }, 3.0));
  // Meanwhile the little ball rolls away at 3 m/s (as if knocked), for over 4 s.
  ASSERT_TRUE(little->IsMoving());
  // IsMoving was already true above, before the little ball is given any speed here, so it must
  // not be read as a plain test of speed.
  little->Body()->SetVelocity({0.0f, 0.0f, -3.0f});
  little->Body()->SetAngularVelocity({-3.0f / Ball::kLittleRadius, 0.0f, 0.0f});
  ASSERT_TRUE(h.RunUntil([&] { return !ball->IsMoving(); }, 20.0));
  const double tossStoppedAt = h.GameTime();
  // Zero stands for not ended yet, which works because the game clock is well past 0 by the time
  // the callback can run.
  ASSERT_TRUE(h.RunUntil([&] { return endedAt > 0.0; }, 20.0));
  EXPECT_FALSE(littleMoving);
  EXPECT_GT(endedAt - tossStoppedAt, 1.0);
  EXPECT_GT(little->MovedDistance(), 5.0f);
}

// Follows the balls from waiting to in play. The eight regular balls wait at first while the
// ninth, the little ball, is already on the spot.
TEST(BallPrepare, TakesTheFirstWaitingBallOfTheSideOrAnyAndPutsItOnTheSpot) {
  MatchHarness h;
  const std::vector<Ball*> spawned = h.Spawned();
  ASSERT_EQ(spawned.size(), 9u);
  // At the start the little ball is the current ball, on the spot, frozen.
  Ball* little = Ball::LittleBall();
  ASSERT_NE(little, nullptr);
  EXPECT_EQ(Ball::Last(), little);
  EXPECT_EQ(little->Position(), Ball::kThrowingSpot);
  EXPECT_TRUE(little->Body()->IsKinematic());
  EXPECT_EQ(Ball::WaitingBalls().size(), 8u);
  EXPECT_TRUE(Ball::PlayBalls().empty());
  // Asking for the little ball gives the same ball whichever side is named.
  EXPECT_EQ(Ball::Prepare(true, BallOwner::Client), little);

  // Connected only now, so the little ball's own preparation is not in the count.
  std::vector<Ball*> prepared;
  Ball::Notifications().prepared.Connect([&prepared](Ball& b) { prepared.push_back(&b); });
  // Four client balls in spawn order, then (none of the client's left) the server's.
  for (int i = 0; i < 5; ++i) {
    Ball* ball = Ball::Prepare(false, BallOwner::Client);
    ASSERT_NE(ball, nullptr);
    // Places 4 to 7 of the spawn order are the client's. On the fifth pass none of those waits, so
    // the server's first ball, place 0, is handed out instead of nothing.
    EXPECT_EQ(ball, spawned[static_cast<std::size_t>(i < 4 ? 4 + i : 0)]) << i;
    EXPECT_EQ(Ball::Last(), ball);
    EXPECT_EQ(ball->Position(), Ball::kThrowingSpot);
    EXPECT_TRUE(ball->Body()->IsKinematic());
    // A ball on the throwing spot has no saved place yet; it reads as the origin until one is
    // saved.
    EXPECT_EQ(ball->InitialPosition(), glm::vec3(0.0f));
    EXPECT_EQ(Ball::PlayBalls().back(), ball);
    EXPECT_EQ(Ball::WaitingBalls().size(), static_cast<std::size_t>(7 - i));
  }
  // Counted before InternalPrepare is called directly and before the last three balls are
  // prepared.
  EXPECT_EQ(prepared.size(), 5u);
  // Preparing a ball again keeps it listed once.
  spawned[0]->InternalPrepare();
  std::vector<Ball*> play = Ball::PlayBalls();
  EXPECT_EQ(std::count(play.begin(), play.end(), spawned[0]), 1);
  // With nothing waiting there is nothing to prepare.
  for (int i = 0; i < 3; ++i)
    Ball::Prepare(false, BallOwner::Server);
  EXPECT_EQ(Ball::Prepare(false, BallOwner::Server), nullptr);
  // A destroyed ball leaves the lists.
  h.Runtime().Destroy(spawned[4]->Object());
  // All eight regular balls had been prepared, so destroying one leaves seven. A pointer left in
  // the list would dangle.
  play = Ball::PlayBalls();
  EXPECT_EQ(std::count(play.begin(), play.end(), spawned[4]), 0);
  EXPECT_EQ(play.size(), 7u);
}

// ResetPosition and UpdatePosition work in opposite directions: the first brings the ball back to
// its saved place, the second makes its current place the saved one.
TEST(BallPrepare, ResetUpdateAndHide) {
  MatchHarness h;
  h.Place(BallOwner::Server, kLittleAside, true);
  Ball* ball = h.Place(BallOwner::Server, {0.5f, 0.0f, -7.0f});
  const glm::vec3 saved = ball->InitialPosition();
  ball->Body()->SetPosition({0.5f, 0.05f, -8.0f});
  // From z -7 to z -8 is 1 m; the tolerance takes up a small difference between the saved height
  // and 0.05.
  EXPECT_NEAR(ball->MovedDistance(), 1.0f, 1e-4f);
  ball->ResetPosition();
  EXPECT_EQ(ball->Position(), saved);
  EXPECT_EQ(ball->MovedDistance(), 0.0f);
  EXPECT_FALSE(ball->Body()->IsKinematic());
  ball->Body()->SetPosition({0.5f, 0.05f, -8.0f});
  ball->UpdatePosition();
  EXPECT_EQ(ball->InitialPosition(), glm::vec3(0.5f, 0.05f, -8.0f));

  std::vector<std::pair<Ball*, bool>> lines;
  Ball::Notifications().lobValidLine.Connect([&lines](Ball& b, bool show) { lines.emplace_back(&b, show); });
  ball->Hide();
  EXPECT_EQ(ball->Position(), ball->StandPosition());
  EXPECT_TRUE(ball->Body()->IsKinematic());
  EXPECT_TRUE(Ball::PlayBalls().empty());
  EXPECT_FALSE(PlayGround::IsInsideWholePlayground(*ball));
  // Hiding a ball tells listeners once to take its lob line away, so no line stays drawn for a
  // ball that is on its stand.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::make_pair(ball, false));
  ball->SetDrawLobValidLine(true);
  EXPECT_TRUE(ball->DrawLobValidLine());
  EXPECT_EQ(lines.back(), std::make_pair(ball, true));
}

TEST(BallPoints, ATossOfTheLocalSideEarnsPointsByItsDistanceToTheLittleBall) {
  struct Case {
    const char* what;
    bool little;
    BallOwner owner;
    glm::vec3 aim;
    bool earns;
  };
  const Case cases[] = {
      {"the local side's toss next to the little ball", false, BallOwner::Server, {0.0f, 0.0f, -9.25f}, true},
      {"the local side's toss far from it", false, BallOwner::Server, {1.5f, 0.0f, -5.0f}, true},
      {"the computer's toss", false, BallOwner::Client, {0.0f, 0.0f, -9.25f}, false},
      {"the little ball itself", true, BallOwner::Server, {0.0f, 0.0f, -9.0f}, false},
  };
  for (const Case& c : cases) {
    // A new harness starts with no points, so what an earlier case earned does not leak into the
    // cases that expect 0.
    MatchHarness h;
    if (!c.little)
      h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
    int celebrations = 0;
    Ball::Notifications().celebrate.Connect([&celebrations](Ball&) { ++celebrations; });
    const MatchHarness::ThrowResult r = h.TakeAndThrow(c.little, c.owner, c.aim);
    ASSERT_TRUE(r.finished()) << c.what;
    if (!c.earns) {
      EXPECT_EQ(ScoreManager::Points(), 0) << c.what;
      EXPECT_EQ(celebrations, 0) << c.what;
      continue;
    }
    // Scored where the ball was when its stopped check saved it.
    const float d = glm::distance(r.ball->InitialPosition(), Ball::LittleBall()->Position());
    // The expected points are worked out from where the balls ended, since the first toss runs
    // straight at the little ball and may push it. An end distance of 0.25 m would celebrate once,
    // one of 4 m not at all; both earn what ThrowPoints gives.
    EXPECT_EQ(ScoreManager::Points(), ScoreManager::ThrowPoints(d)) << c.what;
    EXPECT_EQ(celebrations, d < 0.4f ? 1 : 0) << c.what;
  }
}

TEST(BallThrow, TakesTheBouncinessOfItsSideSet) {
  MatchHarness h(Sets(kRubber, kIllicit));
  h.Place(BallOwner::Server, kLittleAside, true);
  Ball* server = h.Take(false, BallOwner::Server);
  ASSERT_NE(server->BallMaterial(), nullptr);
  server->Throw({0.0f, 0.0f, -8.0f}, false, false, [] {});
  // Read straight after Throw with no frame in between, so it is Throw itself that must set the
  // bounce.
  EXPECT_EQ(server->BallMaterial()->Bounciness(), 0.5f);
  // Gives the first throw time to finish before the next ball is taken.
  h.RunUntil([] { return false; }, 10.0);
  Ball* client = h.Take(false, BallOwner::Client);
  client->Throw({1.0f, 0.0f, -8.0f}, false, false, [] {});
  EXPECT_EQ(client->BallMaterial()->Bounciness(), 0.0f);
  // Each ball has a surface of its own.
  EXPECT_EQ(server->BallMaterial()->Bounciness(), 0.5f);
  EXPECT_NE(server->BallMaterial(), client->BallMaterial());
}

// Being aimed at and slowing the game are separate results: a toss at an opponent's ball marks it
// as the target but leaves the clock alone. The aim must be close, too: 0.05 m from the ball
// counts and 0.1 m does not.
TEST(BallSlowMotion, ALobAimedAtAnOpponentBallSlowsTheGameForThreeRealSeconds) {
  struct Case {
    const char* what;
    BallOwner targetOwner;
    glm::vec3 aimOffset;
    bool lob;
    bool aimedAt;  // the target becomes SlowMotionHittedBall
    bool slowMotion;
  };
  const Case cases[] = {
      {"a lob aimed 0.05 from an opponent ball", BallOwner::Client, {0.05f, 0.0f, 0.0f}, true, true, true},
      {"a lob aimed 0.1 from it", BallOwner::Client, {0.1f, 0.0f, 0.0f}, true, false, false},
      {"a lob aimed at the thrower's own ball", BallOwner::Server, {0.0f, 0.0f, 0.0f}, true, false, false},
      {"a toss aimed at an opponent ball", BallOwner::Client, {0.0f, 0.0f, 0.0f}, false, true, false},
  };
  for (const Case& c : cases) {
    MatchHarness h;
    h.Place(BallOwner::Server, kLittleAside, true);
    const glm::vec3 foot(0.0f, 0.0f, -8.0f);
    Ball* target = h.Place(c.targetOwner, foot);
    Ball* ball = h.Take(false, BallOwner::Server);
    int hits = 0;
    Ball::Notifications().slowMotionHit.Connect([&hits](Ball&) { ++hits; });
    // Aimed at the ball's centre height, as the aiming ray would hit it.
    ball->Throw(target->Position() - glm::vec3(0.0f, Ball::kRegularRadius, 0.0f) + c.aimOffset, c.lob, false,
                [] {});
    // The throw subtracts the radius from the target's centre and Throw adds it again, so with no
    // offset the destination is that centre.
    EXPECT_EQ(Ball::SlowMotionHittedBall() == target, c.aimedAt) << c.what;
    EXPECT_EQ(ball->SlowMotionHitCamRequired(), c.aimedAt) << c.what;
    engine::Time& clock = h.Runtime().Clock();
    // False means that the limit ran out with the clock at normal speed, which is the expected
    // outcome in three of the four cases.
    const bool slowed = h.RunUntil([&] { return clock.TimeScale() != 1.0f; }, 6.0);
    EXPECT_EQ(slowed, c.slowMotion) << c.what;
    EXPECT_EQ(hits, c.slowMotion ? 1 : 0) << c.what;
    if (!slowed)
      continue;
    EXPECT_EQ(clock.TimeScale(), 0.25f);
    EXPECT_LT(glm::distance(ball->Position(), ball->ThrowDestination()), 2.0f);
    const double realStart = clock.RealTime();
    const double gameStart = clock.GameTime();
    // Three real seconds at a quarter of the speed are 3.0 x 0.25 = 0.75 game seconds. The limit
    // of 2 is met in game time, since more than two real seconds pass here.
    h.RunUntil([&] { return clock.TimeScale() == 1.0f; }, 2.0);
    EXPECT_NEAR(clock.RealTime() - realStart, 3.0, 0.03) << c.what;
    EXPECT_NEAR(clock.GameTime() - gameStart, 0.75, 0.01) << c.what;
  }
}

TEST(BallSlowMotion, EndsWhenItsBallGoesAway) {
  MatchHarness h;
  h.Place(BallOwner::Server, kLittleAside, true);
  Ball* target = h.Place(BallOwner::Client, {0.0f, 0.0f, -8.0f});
  Ball* ball = h.Take(false, BallOwner::Server);
  ball->Throw(target->Position() - glm::vec3(0.0f, Ball::kRegularRadius, 0.0f), true, false, [] {});
  engine::Time& clock = h.Runtime().Clock();
  ASSERT_TRUE(h.RunUntil([&] { return clock.TimeScale() != 1.0f; }, 6.0));
  // The clock must be back to normal as soon as the ball is destroyed, without another frame;
  // otherwise the match would stay at a quarter of its speed with no ball left to end it.
  h.Runtime().Destroy(ball->Object());
  EXPECT_EQ(clock.TimeScale(), 1.0f);
}

// In the tutorial a local throw that would pass within 0.1 m of the little ball is moved out to
// 0.1 m on the same side, and a dead straight one goes to the right. With the little ball at x
// 0.4, an aim at 0.45 becomes 0.5.
TEST(BallTutorial, EarlyThrowsAreNudgedAroundTheLittleBall) {
  struct Case {
    const char* what;
    BallOwner owner;
    float aimX;
    float expectedX;  // relative to the little ball; NAN: aimed at the little ball itself
  };
  const Case cases[] = {
      {"local, 0.05 right of the little ball", BallOwner::Server, 0.05f, 0.1f},
      {"local, 0.05 left of it", BallOwner::Server, -0.05f, -0.1f},
      {"local, straight at it", BallOwner::Server, 0.0f, 0.1f},
      {"local, 0.1 right of it is left alone", BallOwner::Server, 0.1f, 0.1f},
      {"local, 0.3 left of it is left alone", BallOwner::Server, -0.3f, -0.3f},
  };
  for (const Case& c : cases) {
    MatchHarness::Options o;
    // Started from the hook, so the tutorial is already on when the balls are spawned.
    o.beforeSpawn = [] { GameManager::Instance()->StartTutorial(); };
    MatchHarness h(o);
    Ball* little = h.Place(BallOwner::Server, {0.4f, 0.0f, -9.0f}, true);
    Ball* ball = h.Take(false, c.owner);
    ball->Throw({little->Position().x + c.aimX, 0.0f, -8.5f}, false, false, [] {});
    EXPECT_NEAR(ball->ThrowDestination().x - little->Position().x, c.expectedX, 1e-5f) << c.what;
    // Only x is shifted; the length of the throw stays as aimed.
    EXPECT_EQ(ball->ThrowDestination().z, -8.5f) << c.what;
  }
  // The computer's early balls go right at the little ball; later ones as aimed. The local
  // side's nudge stops once six or fewer balls wait.
  MatchHarness::Options o;
  o.beforeSpawn = [] { GameManager::Instance()->StartTutorial(); };
  MatchHarness h(o);
  Ball* little = h.Place(BallOwner::Server, {0.4f, 0.0f, -9.0f}, true);
  const glm::vec3 aim(-1.0f, 0.0f, -6.0f);
  for (int i = 0; i < 4; ++i) {
    Ball* ball = h.Take(false, BallOwner::Client);  // 7, 6, 5, 4 balls left waiting
    ball->Throw(aim, false, false, [] {});
    // The redirect holds with 7 and 6 balls waiting and is over at 5, so the computer's limit is
    // one ball later than the local side's.
    const glm::vec3 expected = i < 2 ? little->Position() : aim;
    // The little ball's position is its centre, and the regular radius is added on top of that, so
    // this destination lies higher than one aimed at the ground.
    EXPECT_EQ(ball->ThrowDestination(), expected + glm::vec3(0.0f, Ball::kRegularRadius, 0.0f)) << i;
    // One second is less than the two-second swing, so this ball is still on the throwing spot
    // when the next is taken.
    h.RunUntil([] { return false; }, 1.0);
  }
  Ball* late = h.Take(false, BallOwner::Server);  // 3 waiting
  late->Throw({little->Position().x + 0.05f, 0.0f, -8.5f}, false, false, [] {});
  EXPECT_NEAR(late->ThrowDestination().x - little->Position().x, 0.05f, 1e-5f);
}

// The two sides use different sets, so a ball painted with the other side's set would show in its
// id and colour. The little ball belongs to no such scheme and has no main texture.
TEST(BallLook, RegularBallsArePaintedWithTheirSetAndTheLocalSideGlows) {
  MatchHarness h(Sets(kRubber, kIllicit));
  for (Ball* ball : h.Spawned()) {
    engine::MeshRenderer* renderer = ball->Object().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const engine::Material& m = *renderer->GetMaterial();
    if (ball->IsLittleBall()) {
      EXPECT_FALSE(m.HasTexture("_MainTex"));
      continue;
    }
    const BallCharacteristics& set = *ball->Characteristics();
    EXPECT_EQ(set.Id(), ball->Owner() == BallOwner::Server ? kRubber : kIllicit);
    EXPECT_EQ(m.GetColor("_Color"), set.Color());
    EXPECT_TRUE(m.HasTexture("_MainTex"));
    EXPECT_TRUE(m.HasTexture("_BumpMap"));
    const bool mine = ball->Owner() == BallOwner::Server;
    EXPECT_EQ(ball->IsMyBall(), mine);
    EXPECT_EQ(m.IsKeywordEnabled("_EMISSION"), mine);
    // On the computer's balls the glow colour must be missing altogether, not merely unused
    // because the keyword is off.
    EXPECT_EQ(m.GetColor("_EmissionColor").has_value(), mine);
    if (mine) {
      EXPECT_EQ(*m.GetColor("_EmissionColor"), set.MyBallMarkColor());
    }
  }
}

// Works on a bare material with no match running, so AdjustRenderer must not depend on a ball or a
// runtime. The last argument alone decides on the glow, as the two calls on one material show.
TEST(BallLook, AdjustRendererSetsTheTexturePathsOfTheSet) {
  // The store and bag views paint their own models through the same call.
  engine::Material m;
  const BallCharacteristics& set = *BallCharacteristics::Find(kIllicit);
  Ball::AdjustRenderer(m, set, false);
  EXPECT_EQ(m.GetColor("_Color"), set.Color());
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
  Ball::AdjustRenderer(m, set, true);
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.GetColor("_EmissionColor"), set.MyBallMarkColor());
}

}  // namespace
}  // namespace bocce

namespace bocce {
namespace {

// Holds a ball in place with a growing downward speed, as a ball wedged against an edge of the
// court can be held by the physics.
class Wedge : public engine::Component {
 public:
  // To be set right after the component is added; until then the ball would be held at the origin.
  glm::vec3 at{0.0f};
  void FixedUpdate() override {
    if (engine::Rigidbody* body = Owner().GetComponent<engine::Rigidbody>()) {
      // Putting the ball back at each physics step keeps it in place, while the rising speed keeps
      // it from ever looking at rest. A constant push could be balanced out by the contact.
      speed += 1.0f;
      body->SetPosition(at);
      body->SetVelocity({0.0f, -speed, 0.0f});
    }
  }
  float speed = 0.0f;
};

// Without a time limit this throw would never call back, since its ball keeps its speed. The log
// capture is made first, so that it is in place when the message comes.
TEST(BallWatchdog, AThrowWhoseBallNeverStopsEndsAfterAMinuteWithTheBallStoppedWhereItIs) {
  testing_support::LogCapture log;
  MatchHarness h;
  MatchHarness::ThrowResult little = h.TakeAndThrow(true, BallOwner::Server, {0.0f, 0.0f, -9.0f});
  ASSERT_TRUE(little.finished());
  Ball* ball = h.Take(false, BallOwner::Server);
  ASSERT_NE(ball, nullptr);
  Wedge& wedge = ball->Object().AddComponent<Wedge>();
  wedge.at = {2.14f, 0.046f, -8.24f};
  // The limit of 120 s must stay well above the watchdog's 60 s, or the run would give up before
  // the watchdog acts. The aim hardly matters, as the wedge holds the ball elsewhere.
  const MatchHarness::ThrowResult r = h.Throw(ball, {0.0f, 0.0f, -8.5f}, false, false, 120.0);
  ASSERT_TRUE(r.finished()) << "the round would wait for ever";
  EXPECT_EQ(r.callbacks, 1);
  EXPECT_GT(r.seconds, 60.0);
  // The six seconds above 60 leave room for the steps between the watchdog stopping the ball and
  // the callback.
  EXPECT_LT(r.seconds, 66.0);
  EXPECT_TRUE(log.Contains("was still moving 60 s after the throw"));
}

}  // namespace
}  // namespace bocce
