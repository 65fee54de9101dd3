/*
 * Checks the court's boxes and the way an aim point becomes a throw target. The tests first take
 * the parts alone: a ball set, the distance and the perks give a radius and a sweep time, which
 * drive either a wandering point (3D aim) or a marker sweeping between two ends (2D aim). The
 * fixture at the end then runs both aims on a live court, where each shown aim is reported through
 * a signal and the resulting target is read from AimPosition. Scripted draws stand in for random
 * ones where exact places matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/core/Random.h"
#include "match/AimParameters.h"
#include "match/AimSweep.h"
#include "match/AimWander.h"
#include "match/Ball.h"
#include "match/MatchHarness.h"
#include "match/PlayGround.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

constexpr const char* kRubber = "f457b606-eb93-4ed2-bd2f-21034c20c75d";
constexpr const char* kIllicit = "cbb04c31-991d-4f12-aa53-950ac527c43a";

TEST(PlayGroundBounds, BoxesAreInclusiveAtTheirFaces) {
  struct Case {
    const char* what;
    glm::vec3 p;
    bool legal;        // regular ball
    bool littleLegal;  // little ball
    bool whole;
  };
  // Rows sit on a face or 0.01 past it, so a moved box or a strict comparison fails. Regular balls
  // have z from -13.25 to -4.25, the little ball only -11.25 to -6.25, both with x within 2. The
  // whole playground adds the strips out to 2.25.
  const Case cases[] = {
      {"far face of the legal area", {0.0f, 0.05f, -13.25f}, true, false, true},
      {"just past the far face", {0.0f, 0.05f, -13.26f}, false, false, true},
      {"near face of the legal area", {0.0f, 0.05f, -4.25f}, true, false, true},
      {"just short of the legal area", {0.0f, 0.05f, -4.24f}, false, false, true},
      {"little ball at -12 is beyond its band", {0.0f, 0.02f, -12.0f}, true, false, true},
      {"little band's faces", {2.0f, 0.02f, -11.25f}, true, true, true},
      {"little band's near face", {-2.0f, 0.02f, -6.25f}, true, true, true},
      {"side face", {2.0f, 0.05f, -8.0f}, true, true, true},
      {"on the out strip", {2.2f, 0.05f, -8.0f}, false, false, true},
      {"off the playground to the side", {2.3f, 0.05f, -8.0f}, false, false, false},
      {"whole playground's corner", {-2.25f, 0.05f, 14.0f}, false, false, true},
      {"behind the thrower", {0.0f, 0.05f, 14.01f}, false, false, false},
      {"top of the boxes", {0.0f, 50.0f, -8.0f}, true, true, true},
      {"above the boxes", {0.0f, 50.01f, -8.0f}, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayGround::IsInLegalBounds(c.p, false), c.legal) << c.what;
    EXPECT_EQ(PlayGround::IsInLegalBounds(c.p, true), c.littleLegal) << c.what;
    EXPECT_EQ(PlayGround::IsInsideWholePlayground(c.p), c.whole) << c.what;
  }
}

TEST(PlayGroundBounds, ThrowingAreaAndAimClamp) {
  EXPECT_TRUE(PlayGround::IsInThrowingBounds({0.0f, 0.2f, 6.7f}));
  EXPECT_TRUE(PlayGround::IsInThrowingBounds({2.0f, 0.2f, 6.25f}));
  EXPECT_TRUE(PlayGround::IsInThrowingBounds({-2.0f, 0.2f, 11.25f}));
  EXPECT_FALSE(PlayGround::IsInThrowingBounds({2.01f, 0.2f, 8.0f}));
  EXPECT_FALSE(PlayGround::IsInThrowingBounds({0.0f, 0.2f, 6.24f}));

  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  // Each axis is clamped on its own: in the first row x drops from 7 to 5 and z from 0 to -1.25
  // while y stays. The aim box is wider than the legal one, so a player can aim out of bounds.
  const Case cases[] = {
      {{7.0f, 0.3f, 0.0f}, {5.0f, 0.3f, -1.25f}},
      {{-9.0f, -60.0f, -30.0f}, {-5.0f, -50.0f, -16.25f}},
      {{1.0f, 0.0f, -8.0f}, {1.0f, 0.0f, -8.0f}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayGround::FixAimPosition(c.in), c.out);
}

TEST(PlayGroundBounds, FlipSidesTogglesAndTwiceRestores) {
  bocce::ResetProcessState();
  // The flag belongs to no court instance and can outlive one, so the test compares with the value
  // it found and ends by restoring it.
  const bool before = PlayGround::SidesFlipped();
  PlayGround::FlipSides();
  EXPECT_NE(PlayGround::SidesFlipped(), before);
  PlayGround::FlipSides();
  EXPECT_EQ(PlayGround::SidesFlipped(), before);
}

TEST(PlayGroundBounds, BallTestsUseTheBallsPlaceAndKind) {
  MatchHarness h;
  Ball* little = Ball::LittleBall();
  ASSERT_NE(little, nullptr);
  h.PlaceAt(little, {0.0f, 0.0f, -12.0f});
  EXPECT_FALSE(PlayGround::IsInLegalBounds(*little));
  // Same z as the little ball above, with the opposite result: the ball's own kind selects the
  // box, and -12 lies beyond the little band's -11.25 but inside the regular -13.25.
  Ball* ball = h.Place(BallOwner::Server, {0.0f, 0.0f, -12.0f});
  EXPECT_TRUE(PlayGround::IsInLegalBounds(*ball));
  EXPECT_TRUE(ball->InPlayGround());
  // Frozen, it no longer counts as on the court.
  ball->Body()->SetKinematic(true);
  EXPECT_TRUE(PlayGround::IsInLegalBounds(*ball));
  EXPECT_FALSE(ball->InPlayGround());
}

TEST(PlayGroundInstance, RegisteredWhenTheCourtStartsAndClearedWhenItGoes) {
  MatchHarness h;
  EXPECT_EQ(PlayGround::Instance(), &h.Ground());
  h.Runtime().Destroy(h.Court());
  // No frame runs after Destroy, so the pointer has to be cleared during the call itself and not
  // at the next update.
  EXPECT_EQ(PlayGround::Instance(), nullptr);
}

TEST(PlayGroundAimParameters, FollowTheSetThePerksAndTheDistance) {
  const BallCharacteristics& rubber = *BallCharacteristics::Find(kRubber);
  struct Case {
    const char* what;
    float z;
    bool lob, focus, steady;
    float r, k, q;
  };
  // Rubber: toss spread 1.0, lob spread 1.0, toss speed 0.5, lob speed 0.7, focus toss 0.6,
  // focus lob 0.6, steady toss 0.8, steady lob 1.1.
  const Case cases[] = {
      {"toss at the thrower's line", 0.0f, false, false, false, 0.8f, 0.7f, 1.0f},
      {"toss at 12.5", -12.5f, false, false, false, 1.2f, 0.3f, 1.0f},
      {"beyond 12.5 it stays at the far values", -20.0f, false, false, false, 1.2f, 0.3f, 1.0f},
      {"halfway", -6.25f, false, false, false, 1.0f, 0.5f, 1.0f},
      {"focus toss", -6.25f, false, true, false, 0.6f, 0.5f, 1.0f / 0.6f},
      {"steady toss", -6.25f, false, false, true, 1.0f, 0.8f, 1.0f},
      {"lob", -6.25f, true, false, false, 1.0f, 0.7f, 1.0f},
      {"focused steady lob", -6.25f, true, true, true, 0.6f, 1.1f, 1.0f / 0.6f},
  };
  for (const Case& c : cases) {
    // x is 0.3 in every row, yet the row at z 0 still gives exactly the near values: distance is
    // measured along z alone. Focus shrinks the radius to 0.6 and stretches the sweep by 1 / 0.6,
    // so the focused steady lob takes 1.1 / 0.6, about 1.83 s.
    const AimParameters p = AimParameters::Compute(rubber, {0.3f, 0.0f, c.z}, c.lob, c.focus, c.steady);
    EXPECT_NEAR(p.radius, c.r, 1e-5f) << c.what;
    EXPECT_NEAR(p.timeFactor, c.k, 1e-5f) << c.what;
    EXPECT_NEAR(p.focusRatio, c.q, 1e-5f) << c.what;
    EXPECT_NEAR(p.SweepSeconds(), c.k * c.q, 1e-5f) << c.what;
  }
}

// Fixed unit-circle draws, cycled.
AimWander::UnitCircleDraw Draws(std::vector<glm::vec2> points) {
  // The index is held through a shared pointer because the lambda's call is const, and because
  // copies of the lambda then continue one common sequence. The list must not be empty, since the
  // index is taken modulo its size.
  auto index = std::make_shared<std::size_t>(0);
  return [points, index] { return points[(*index)++ % points.size()]; };
}

TEST(PlayGroundWander, TargetsStayWithinTheRadiusOnEachAxis) {
  // A set seed makes the 5000 steps repeat exactly from run to run.
  engine::Random::Seed(11);
  const AimWander::UnitCircleDraw draw = &engine::Random::InsideUnitCircle;
  AimWander wander;
  const glm::vec3 force(0.5f, 0.0f, -9.0f);
  const float r = 0.8f;
  int targets = 0;
  glm::vec3 lastTarget(0.0f);
  // A step covers 0.02 / 0.4 = 0.05 m. Even the longest possible leg, corner to corner of the 1.6
  // m square, is about 2.26 m or 46 steps, so 5000 steps must pass more than 100 targets.
  for (int i = 0; i < 5000; ++i) {
    wander.Step(force, r, 0.4f, 0.02f, draw);
    if (wander.Target() != lastTarget) {
      ++targets;
      lastTarget = wander.Target();
      // The limit holds per axis, so targets fill a square around the force point; one near a
      // corner may be farther than r away.
      EXPECT_LE(std::fabs(lastTarget.x - force.x), r);
      EXPECT_LE(std::fabs(lastTarget.z - force.z), r);
      EXPECT_EQ(lastTarget.y, force.y);
    }
  }
  // The point kept wandering from target to target.
  EXPECT_GT(targets, 100);
}

TEST(PlayGroundWander, MovesOneMetrePerSweepTimeAndFollowsTheForcePoint) {
  // Targets 0.5 m apart along x, then back.
  AimWander wander;
  // Only the first draw is not zero: 1.0 * 0.5 puts the first target 0.5 m along x, and the later
  // one falls back on the force point.
  const auto draw = Draws({{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
  const glm::vec3 force(0.0f, 0.0f, -8.0f);
  const float r = 0.5f, kq = 0.4f, dt = 0.02f;
  // First use: the aim is the force point itself, and the first target is drawn.
  EXPECT_EQ(wander.Step(force, r, kq, dt, draw), force);
  EXPECT_EQ(wander.Target(), force + glm::vec3(0.5f, 0.0f, 0.0f));
  // 0.5 m at 1 / 0.4 m/s: 0.2 s, ten frames of 0.05 m each.
  glm::vec3 previous = force;
  // Nine steps reach 0.45 m. The tenth, which completes the leg, is kept for the moved force point
  // below.
  for (int i = 1; i < 10; ++i) {
    const glm::vec3 aim = wander.Step(force, r, kq, dt, draw);
    EXPECT_NEAR(glm::distance(aim, previous), dt / kq, 1e-5f) << i;
    previous = aim;
  }
  // The player moves the chosen point: the segment moves with it.
  const glm::vec3 moved = force + glm::vec3(0.0f, 0.0f, 1.0f);
  // The wander is kept relative to the force point: z jumps the full metre at once while x still
  // advances by its usual 0.05 to 0.5.
  const glm::vec3 aim = wander.Step(moved, r, kq, dt, draw);
  EXPECT_NEAR(aim.z, moved.z, 1e-5f);
  EXPECT_NEAR(aim.x, 0.5f, 1e-4f);
  // There it arrived: the next target is drawn around the moved point (the draw gives 0).
  EXPECT_EQ(wander.Target(), moved);
}

TEST(PlayGroundWander, WithoutMotionTheAimIsTheForcePoint) {
  AimWander wander;
  const auto draw = Draws({{0.9f, 0.9f}});
  const glm::vec3 force(1.0f, 0.0f, -6.0f);
  // This step leaves a target 0.45 m off along x, so the next one has somewhere to go and must
  // return the force point only because its sweep time is zero.
  wander.Step(force, 0.5f, 0.4f, 0.02f, draw);
  EXPECT_EQ(wander.Step(force, 0.5f, 0.0f, 0.02f, draw), force);
  EXPECT_EQ(wander.Progress(), 0.0f);
}

TEST(PlayGroundSweep, PhasePingPongsWithEasedEnds) {
  const float kq = 0.5f;
  struct Case {
    double time;
    float phase;
  };
  // One sweep lasts 0.5 s, so there and back takes 1 s. At 0.125 s the raw fraction is 0.25, and 3
  // * 0.0625 - 2 * 0.015625 = 0.15625.
  const Case cases[] = {{0.0, 0.0f}, {0.25, 0.5f}, {0.5, 1.0f},      {0.75, 0.5f},
                        {1.0, 0.0f}, {1.5, 1.0f},  {0.125, 0.15625f}};  // smooth step of 0.25
  for (const Case& c : cases)
    EXPECT_NEAR(AimSweep::Phase(c.time, kq), c.phase, 1e-5f) << c.time;
  // A zero sweep time cannot be divided by; the marker then rests in the middle, which means no
  // aim error.
  EXPECT_EQ(AimSweep::Phase(3.0, 0.0f), 0.5f);
}

TEST(PlayGroundSweep, MarkerPlacesGiveTheAimError) {
  const glm::vec3 force(0.4f, 0.07f, -9.0f);
  const float r = 0.6f;
  struct Case {
    float u, v;
    glm::vec3 aim;
  };
  // The sideways error runs against u: with r = 0.6, u = 0 moves x from 0.4 to 1.0 and u = 1 moves
  // it to -0.2. Along the court v = 0 lands farther away, at z -9.6, and v = 1 nearer, at -8.4.
  const Case cases[] = {
      {0.5f, 0.5f, force},
      {0.0f, 0.5f, force + glm::vec3(r, 0.0f, 0.0f)},
      {1.0f, 0.5f, force - glm::vec3(r, 0.0f, 0.0f)},
      {0.5f, 0.0f, force - glm::vec3(0.0f, 0.0f, r)},
      {0.5f, 1.0f, force + glm::vec3(0.0f, 0.0f, r)},
  };
  for (const Case& c : cases) {
    const glm::vec3 aim = AimSweep::AimFrom(force, r, c.u, c.v);
    EXPECT_NEAR(glm::distance(aim, c.aim), 0.0f, 1e-6f) << c.u << " " << c.v;
    EXPECT_EQ(aim.y, force.y);
  }
  EXPECT_EQ(AimSweep::AimFrom(force, r, 0.5f, 0.5f), force);
  EXPECT_EQ(AimSweep::InverseLerp(-1.0f, 1.0f, 0.0f), 0.5f);
  // Values past an end are clamped: 3 on the path from -1 to 1 is a raw 2 and becomes 1. On the
  // reversed path below it is a raw -1 and becomes 0.
  EXPECT_EQ(AimSweep::InverseLerp(-1.0f, 1.0f, 3.0f), 1.0f);
  EXPECT_EQ(AimSweep::InverseLerp(1.0f, -1.0f, 3.0f), 0.0f);
}

// The court's aim on a live court: the ball on the throwing spot is the little ball of a side
// with a known set.
class PlayGroundAim : public ::testing::Test {
 protected:
  PlayGroundAim() : h(Options()) {}
  // Static because the constructor calls it while h is still being built. The two sides get
  // different sets, so reading the wrong side's set can show up in the numbers.
  static MatchHarness::Options Options() {
    MatchHarness::Options o;
    o.serverSet = kRubber;
    o.clientSet = kIllicit;
    return o;
  }
  engine::SceneObject& Marker(const char* name, const glm::vec3& p) {
    engine::SceneObject& o = h.Runtime().CreateObject(name);
    o.SetPosition(p);
    return o;
  }
  // Call before InitAim. Both balls start off centre so that a missing reset is noticed, and the
  // ends at -1 and 1 make a marker's coordinate easy to turn into a phase.
  void Build2D() {
    PlayGround& g = h.Ground();
    g.aim2D = engine::Ref<engine::SceneObject>(Marker("Aim2D", {0.0f, 0.0f, 0.0f}));
    g.aim2DBall1 = engine::Ref<engine::SceneObject>(Marker("Ball1", {0.3f, 0.0f, 0.0f}));
    g.aim2DBall2 = engine::Ref<engine::SceneObject>(Marker("Ball2", {0.0f, 0.2f, 0.0f}));
    g.aim2DLeft = engine::Ref<engine::SceneObject>(Marker("Left", {-1.0f, 0.0f, 0.0f}));
    g.aim2DRight = engine::Ref<engine::SceneObject>(Marker("Right", {1.0f, 0.0f, 0.0f}));
    g.aim2DTop = engine::Ref<engine::SceneObject>(Marker("Top", {0.0f, 1.0f, 0.0f}));
    g.aim2DBottom = engine::Ref<engine::SceneObject>(Marker("Bottom", {0.0f, -1.0f, 0.0f}));
  }
  struct Shown {
    bool lob;
    glm::vec3 ball, force, aim;
    float r;
  };
  // Call before the first aim that a test wants to see; earlier ones are not recorded.
  void Record() {
    std::vector<Shown>* out = &shown;
    h.Ground().AimShown.Connect(
        [out](bool lob, const glm::vec3& b, const glm::vec3& f, const glm::vec3& a, float r) {
          out->push_back({lob, b, f, a, r});
        });
  }

  MatchHarness h;
  std::vector<Shown> shown;
};

TEST_F(PlayGroundAim, ThreeDAimReflectsAboutTheCircleAndReportsTheRadius) {
  Record();
  PlayGround& g = h.Ground();
  // Targets (0.8 r, 0, 0.6 r) from wherever the point is: long straight segments.
  g.SetUnitCircleDraw(Draws({{0.8f, 0.0f}, {0.0f, 0.6f}}));
  const glm::vec3 ballPos = Ball::Last()->Position();
  const glm::vec3 force(0.0f, 0.0f, -6.25f);
  // First frame: the aim is the force point, and so is the answer.
  h.Frames(1);
  g.Show3DAim(ballPos, force, false, false, false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(g.AimPosition(), force);
  EXPECT_NEAR(shown[0].r, 1.0f, 1e-5f);  // Rubber toss at m = 0.5
  EXPECT_EQ(shown[0].ball, ballPos);
  // Later frames, by default: the circle stands where the last frame's aim was.
  for (int i = 0; i < 5; ++i) {
    // The aim moves by the time of the frame, so each call gets a frame of its own. Five moves of
    // 0.04 m stay well short of the first target, and no turn spoils the distance check.
    h.Frames(1);
    g.Show3DAim(ballPos, force, false, false, false);
    const glm::vec3 prev = shown[shown.size() - 2].aim;
    const glm::vec3 aim = shown.back().aim;
    // The throw target is the shown aim mirrored about the circle: an aim 0.04 m to one side of it
    // sends the ball 0.04 m to the other.
    EXPECT_NEAR(glm::distance(g.AimPosition(), 2.0f * prev - aim), 0.0f, 1e-5f);
    // A toss's aim moves at 1 / (k q) = 2 m/s: 0.04 m per frame.
    EXPECT_NEAR(glm::distance(prev, aim), 0.04f, 1e-4f);
  }
  // With the visuals telling where the circle is.
  const glm::vec3 circle(0.2f, 0.01f, -6.0f);
  // From here this point is the centre of the mirroring, in place of the previous frame's aim.
  g.SetAimCirclePositionSource([circle] { return circle; });
  h.Frames(1);
  g.Show3DAim(ballPos, force, true, true, false);
  EXPECT_NEAR(glm::distance(g.AimPosition(), 2.0f * circle - shown.back().aim), 0.0f, 1e-5f);
  EXPECT_TRUE(shown.back().lob);
  EXPECT_NEAR(shown.back().r, 0.6f, 1e-5f);  // focused lob
}

TEST_F(PlayGroundAim, TwoDAimReadsTheMarkersAndHoldsDuringADrag) {
  Build2D();
  Record();
  PlayGround& g = h.Ground();
  g.InitAim();
  EXPECT_EQ(g.aim2DBall1->Position(), g.aim2D->Position());
  EXPECT_EQ(g.aim2DBall2->Position(), g.aim2D->Position());
  EXPECT_FALSE(g.aim2DBall2->ActiveSelf());
  bool dragging = false;
  // Captured by reference, so setting the local variable later starts the drag.
  g.SetDragQuery([&dragging] { return dragging; });
  const glm::vec3 force(0.3f, 0.02f, -9.0f);
  const AimParameters p = AimParameters::Compute(*BallCharacteristics::Server(), force, false, false, false);
  h.Frames(7);
  // The first flag selects the phase: false sweeps the first marker sideways, true the second one.
  g.Show2DAim({}, force, false, false, false, false);
  EXPECT_TRUE(g.aim2D->ActiveSelf());
  // The second marker still stands in the middle of its path (v = 0.5); the first is where the
  // sweep put it.
  const float u = AimSweep::InverseLerp(-1.0f, 1.0f, g.aim2DBall1->Position().x);
  // The phase comes from the game clock, not from the moment the aim appeared, so u read back from
  // the marker must match it: x = 0.2 would be u = 0.6.
  EXPECT_NEAR(u, AimSweep::Phase(h.GameTime(), p.SweepSeconds()), 1e-5f);
  EXPECT_NEAR(glm::distance(g.AimPosition(), AimSweep::AimFrom(force, p.radius, u, 0.5f)), 0.0f, 1e-5f);
  EXPECT_EQ(g.AimPosition().y, force.y);
  ASSERT_FALSE(shown.empty());
  // Unlike the 3D aim, the 2D aim reports the very point it will throw at, with no mirroring.
  EXPECT_EQ(shown.back().aim, g.AimPosition());
  EXPECT_NEAR(shown.back().r, p.radius, 1e-6f);
  // During a drag the marker holds still and the answer stays.
  dragging = true;
  const glm::vec3 held = g.aim2DBall1->Position();
  const glm::vec3 answer = g.AimPosition();
  h.Frames(5);
  // The clock has moved on and the force point lies a metre aside, yet neither may change marker
  // or answer while the drag lasts.
  g.Show2DAim({}, force + glm::vec3(1.0f, 0.0f, 0.0f), false, false, false, false);
  EXPECT_EQ(g.aim2DBall1->Position(), held);
  EXPECT_EQ(g.AimPosition(), answer);
}

TEST_F(PlayGroundAim, TwoDAimPhasesMoveOneMarkerEachAndScaleThem) {
  Build2D();
  PlayGround& g = h.Ground();
  g.InitAim();
  const glm::vec3 force(0.0f, 0.0f, -9.0f);
  std::vector<float> xs;
  // At 0.02 s a frame this is 0.8 s. A sweep at this depth takes about 0.41 s, so the marker
  // covers nearly its whole path there and back, well over the 0.5 asked for below.
  for (int i = 0; i < 40; ++i) {
    h.Frames(1);
    g.Show2DAim({}, force, false, false, false, false);
    xs.push_back(g.aim2DBall1->Position().x);
    // The first marker runs on its path between left and right, the second stays put, hidden.
    EXPECT_GE(xs.back(), -1.0f);
    EXPECT_LE(xs.back(), 1.0f);
    EXPECT_EQ(g.aim2DBall2->Position(), g.aim2D->Position());
  }
  EXPECT_GT(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()), 0.5f);
  EXPECT_EQ(g.aim2DBall1->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(g.aim2DBall2->LocalScale(), glm::vec3(0.5f));
  EXPECT_FALSE(g.aim2DBall2->ActiveSelf());
  // Second phase: the first marker holds its sideways choice, the second sweeps.
  const glm::vec3 held = g.aim2DBall1->Position();
  for (int i = 0; i < 20; ++i) {
    h.Frames(1);
    // The clock runs on, but with the flag set only the second marker may follow it; the sideways
    // choice has been made.
    g.Show2DAim({}, force, true, false, false, false);
    EXPECT_EQ(g.aim2DBall1->Position(), held);
  }
  EXPECT_EQ(g.aim2DBall1->LocalScale(), glm::vec3(0.5f));
  EXPECT_EQ(g.aim2DBall2->LocalScale(), glm::vec3(1.0f));
  EXPECT_TRUE(g.aim2DBall2->ActiveSelf());
  EXPECT_NE(g.aim2DBall2->Position(), g.aim2D->Position());
  // Switching to the 3D aim or hiding the aim hides the widget.
  int hidden = 0;
  g.AimHidden.Connect([&hidden] { ++hidden; });
  g.Show3DAim({}, force, false, false, false);
  EXPECT_FALSE(g.aim2D->ActiveSelf());
  // Brings the widget back, since otherwise the check after HideAim would pass on what the 3D aim
  // had already hidden.
  g.Show2DAim({}, force, true, false, false, false);
  g.HideAim();
  EXPECT_FALSE(g.aim2D->ActiveSelf());
  // One signal in all: HideAim raises it, while the switch to the 3D aim hides the widget
  // silently.
  EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace bocce
