// A whole single-player match, headless, from the scene's first frame to the winner, against the
// same physics stepped in raw Bullet.
//
// The match is the one `bocce --headless --autoplay --match sp --seed N` plays for the same seed
// (the command line's default difficulty, Medium, and map 0): the same rounds and the same winner,
// so the music service is started as the command line starts it (its choice of tracks draws from
// the game's random generator). It differs from the command line's run in what surrounds it: the
// command line loads the profile from its data folder and the language tables, and plays on for
// 3 s after the winner is known before it exits; here the match starts from a fresh profile in a
// folder of its own and stops on the frame that decides it (180 frames fewer).
//
// BM_WholeMatchOverRaw is the comparison: pairs of runs, one match and one raw replay of the same
// match back to back (which goes first alternates), the ratio taken within each pair, the median
// of the pairs reported, so that a slow moment of a shared machine moves one pair, not the result.
// Both sides are timed on the wall clock and on this thread's CPU clock.
//
// BM_WholeMatch plays the match in the real match scene (HUD, panels, cameras, computer opponent,
// autoplayer on the local side) at fixed 1/60 s frames as fast as the CPU allows, and reports
// the game time, the wall time and the heap it took. It also times the physics steps inside it
// (the world's whole step: transforms in, Bullet, poses out, contact reports).
//
// BM_WholeMatchRawBullet steps as many ticks of a raw Bullet world holding the court's colliders
// and the match's balls. The balls move as they moved in the match: a recording pass (not timed)
// plays the same match once and notes, before every physics step, what the game did to each
// ball since the step before; the raw run does the same to its ball before the same step.
//
// What is the same in both: the ticks (one Bullet step of 0.02 s each, no substeps, predictive
// contacts off), the static colliders (shapes, sizes, poses, margins), the balls (radius, mass,
// inertia, CCD, damping, sleep thresholds, kinematic while on a stand or in the hand), and
// everything the game does to a ball: spawning and removal at round changes, the put-back on the
// throwing spot and the stands, the release (and a lob's launch velocity), the toss's per-tick
// steering, the backspin brake, the freeze of a ball that leaves the playground, put-backs at a
// round's end, and wake-ups.
//
// What is not: the raw run has no game logic, UI, cameras, routines, rendering, audio or network,
// and none of our physics layer's own work (scene transforms pushed and pulled, materials combined
// and refreshed before every solve, contact begin detection and OnCollisionEnter). Bullet combines
// per-object materials by product where ours combine per pair, so the raw values are chosen to
// give the same ball-on-court grip, rolling resistance and bounce; ball on ball it differs (raw
// friction is the sliding one, raw bounce the product of the two balls' instead of their mean,
// raw rolling resistance larger). After a knock the raw balls therefore go their own slightly
// different way until the game next moves them; the court is rebuilt on every round change in the
// match but stands once in the raw world.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../tests/match/MatchSession.h"
#include "RawCourt.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "match/Ball.h"

namespace {

using bocce::Ball;
using bocce::MatchSession;
using Clock = std::chrono::steady_clock;

// The command line's default.
constexpr const char* kDifficulty = "Medium";
// Pairs of runs per seed in BM_WholeMatchOverRaw.
constexpr int kPairs = 15;
// Game seconds after which a match counts as stuck.
constexpr double kMaxGameSeconds = 3600.0;
// Frames between two readings of the heap in use (a reading walks the allocator's bins).
constexpr int kHeapSampleFrames = 1;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// CPU seconds this thread has used (a headless match runs on one thread; so does the raw world).
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Median(std::vector<double> values) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

// Kilobytes on Linux.
double MaxRssBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return 1024.0 * static_cast<double>(usage.ru_maxrss);
}

// ---- Around the physics step ------------------------------------------------------------------

// Calls `before` right before each physics step of a runtime (after every FixedUpdate) and
// `after` right after it (after the contact callbacks). Install it before the runtime has a
// physics world, so that its hooks enclose the world's own: hooks of a phase run in the order
// they were added, and the world adds its hook when it is installed.
class PhysicsStepHooks {
 public:
  using Hook = std::function<void(engine::PhysicsWorld&)>;

  static bool Install(engine::Runtime& runtime, Hook before, Hook after) {
    if (engine::PhysicsWorld::Of(runtime))
      return false;
    engine::Runtime* owner = &runtime;
    auto run = [owner](const Hook& hook) {
      if (engine::PhysicsWorld* world = engine::PhysicsWorld::Of(*owner))
        hook(*world);
    };
    runtime.AddHook(engine::FramePhase::Physics, [run, before = std::move(before)] { run(before); });
    engine::PhysicsWorld::Install(runtime);
    runtime.AddHook(engine::FramePhase::Physics, [run, after = std::move(after)] { run(after); });
    return true;
  }
};

// ---- What the game did to the balls -----------------------------------------------------------

// A ball as the physics step finds it. Poses are the object's (what the step pushes to Bullet).
struct BallState {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};
  float drag = 0.0f;
  float angularDrag = 0.0f;
  float bounciness = 0.0f;
  bool kinematic = false;
  bool continuous = false;
  bool awake = false;
};

// What stays with a ball for its life: the raw body is made from it.
struct BallKind {
  float radius = 0.0f;
  float mass = 0.0f;
  float sleepLinear = 0.0f;
  float sleepAngular = 0.0f;
  float staticFriction = 0.0f;
  float dynamicFriction = 0.0f;
  float rollingFriction = 0.0f;
  engine::PhysicMaterialCombine frictionCombine = engine::PhysicMaterialCombine::Average;
  engine::PhysicMaterialCombine bounceCombine = engine::PhysicMaterialCombine::Average;
  bool operator==(const BallKind&) const = default;
};

// One static box of the court, in world space.
struct Slab {
  glm::vec3 halfExtents{0.0f};
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float staticFriction = 0.0f;
  float rollingFriction = 0.0f;
  float bounciness = 0.0f;
  engine::PhysicMaterialCombine frictionCombine = engine::PhysicMaterialCombine::Average;
  engine::PhysicMaterialCombine bounceCombine = engine::PhysicMaterialCombine::Average;
};

enum ChangeBits : std::uint32_t {
  kSpawned = 1u << 0,
  kRemoved = 1u << 1,
  kSettings = 1u << 2,  // kinematic, CCD, drag, bounciness
  kPose = 1u << 3,
  kVelocity = 1u << 4,
  kAngularVelocity = 1u << 5,
  kWoken = 1u << 6,
};

// Before physics step `step`, ball `slot` was changed as `what` says, to `state`.
struct BodyChange {
  std::uint64_t step = 0;
  std::uint32_t slot = 0;
  std::uint32_t what = 0;
  BallState state;
};

// A whole match's physics as the game drove it, in step order.
struct MotionScript {
  std::vector<Slab> slabs;
  std::vector<BallKind> slots;
  std::vector<BodyChange> changes;
  std::uint64_t steps = 0;
  double gameSeconds = 0.0;
  // Colliders the raw world cannot copy (a static sphere or mesh): the comparison is then off.
  int unsupportedColliders = 0;
  // Courts built on round changes that differ from the first (the raw world keeps the first).
  int differentCourts = 0;
  int releases = 0;   // kinematic to dynamic: a throw leaves the hand
  int teleports = 0;  // a dynamic ball put somewhere by the game
  int steerings = 0;  // velocities set by the game on a dynamic ball
  // For judging the replay, not replayed: where each free ball was after each step of the
  // match, and how many free balls were awake after each step, summed.
  struct Sample {
    std::uint64_t step;
    std::uint32_t slot;
    glm::vec3 position;
  };
  std::vector<Sample> freeBallPositions;
  std::uint64_t awakeBallSteps = 0;
};

BallState ReadState(const engine::SceneObject& object, const engine::Rigidbody& body, const Ball* ball) {
  BallState s;
  s.position = object.Position();
  s.rotation = object.Rotation();
  s.velocity = body.Velocity();
  s.angularVelocity = body.AngularVelocity();
  s.drag = body.Drag();
  s.angularDrag = body.AngularDrag();
  s.bounciness = ball && ball->BallMaterial() ? ball->BallMaterial()->Bounciness() : 0.0f;
  s.kinematic = body.IsKinematic();
  s.continuous = body.ContinuousCollisionDetection();
  s.awake = !body.IsSleeping();
  return s;
}

bool SameSettings(const BallState& a, const BallState& b) {
  return a.kinematic == b.kinematic && a.continuous == b.continuous && a.drag == b.drag &&
         a.angularDrag == b.angularDrag && a.bounciness == b.bounciness;
}

// Which of the motion a ball had after the last step the game has changed since. Nothing but the
// game moves a ball between two steps, so any difference is the game's.
std::uint32_t MotionChanges(const BallState& settled, const BallState& now) {
  std::uint32_t what = 0;
  if (now.position != settled.position || now.rotation != settled.rotation)
    what |= kPose;
  if (now.velocity != settled.velocity)
    what |= kVelocity;
  if (now.angularVelocity != settled.angularVelocity)
    what |= kAngularVelocity;
  if (now.awake && !settled.awake)
    what |= kWoken;
  return what;
}

// Notes the balls' changes during a match, through PhysicsStepHooks. Settings (kinematic, drag,
// CCD, bounciness) are compared with those of the step before, since the game changes them in
// contact callbacks too (the backspin brake), after the step has moved the balls; motion is
// compared with the state the step left, since the step itself moves the balls. (A callback that
// moved a ball would go unnoticed; the game's do not.)
class MotionRecorder {
 public:
  explicit MotionRecorder(MotionScript& script) : script_(script) {}

  void BeforeStep(engine::Runtime& runtime, engine::PhysicsWorld& world) {
    const std::uint64_t step = world.StepCount();
    if (!courtMarker_)
      CaptureCourt(runtime);
    DropGone(step);
    AdoptNew(runtime, step);
    for (Tracked& t : tracked_)
      NoteChanges(t, step);
  }

  void AfterStep(engine::PhysicsWorld& world) {
    const std::uint64_t step = world.StepCount() - 1;
    for (Tracked& t : tracked_) {
      engine::Rigidbody* body = t.body.Get();
      if (!body)
        continue;
      t.settled = ReadState(body->Owner(), *body, t.ball.Get());
      if (t.settled.kinematic)
        continue;
      script_.freeBallPositions.push_back({step, t.slot, t.settled.position});
      if (t.settled.awake)
        ++script_.awakeBallSteps;
    }
    script_.steps = world.StepCount();
  }

 private:
  struct Tracked {
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Ball> ball;
    std::uint32_t slot = 0;
    // After the last step, and as of the last change.
    BallState settled;
    BallState applied;
  };

  // The first court goes into the script; a court built later (each round builds its own, turned
  // when the ends are swapped) must have the same boxes in the same places.
  void CaptureCourt(engine::Runtime& runtime) {
    std::vector<Slab> slabs;
    for (engine::Collider* collider : runtime.FindObjectsOfType<engine::Collider>()) {
      if (!collider->IsInWorld() || collider->AttachedRigidbody())
        continue;
      const auto* box = dynamic_cast<const engine::BoxCollider*>(collider);
      if (!box || collider->Center() != glm::vec3(0.0f)) {
        ++script_.unsupportedColliders;
        continue;
      }
      courtMarker_ = engine::Ref<engine::Collider>(collider);
      slabs.push_back(SlabOf(*box));
    }
    if (slabs.empty())
      return;
    if (script_.slabs.empty()) {
      script_.slabs = slabs;
    } else if (!SameBoxes(slabs, script_.slabs)) {
      ++script_.differentCourts;
    }
  }

  static Slab SlabOf(const engine::BoxCollider& box) {
    const engine::SceneObject& object = box.Owner();
    const engine::PhysicMaterial& m = box.EffectiveMaterial();
    Slab slab;
    slab.halfExtents = 0.5f * box.Size() * glm::abs(object.LossyScale());
    slab.position = object.Position();
    slab.rotation = object.Rotation();
    slab.staticFriction = m.StaticFriction();
    slab.rollingFriction = m.RollingFriction();
    slab.bounciness = m.Bounciness();
    slab.frictionCombine = m.FrictionCombine();
    slab.bounceCombine = m.BounceCombine();
    return slab;
  }

  // In any order. A box turned half a turn about the vertical is the same box, so turns are not
  // compared.
  static bool SameBoxes(const std::vector<Slab>& a, const std::vector<Slab>& b) {
    if (a.size() != b.size())
      return false;
    constexpr float kTolerance = 1e-4f;
    return std::all_of(a.begin(), a.end(), [&](const Slab& x) {
      return std::any_of(b.begin(), b.end(), [&](const Slab& y) {
        return glm::distance(x.position, y.position) < kTolerance &&
               glm::distance(x.halfExtents, y.halfExtents) < kTolerance;
      });
    });
  }

  void DropGone(std::uint64_t step) {
    std::erase_if(tracked_, [&](const Tracked& t) {
      const engine::Rigidbody* body = t.body.Get();
      if (body && body->IsInWorld())
        return false;
      script_.changes.push_back({step, t.slot, kRemoved, t.applied});
      freeSlots_.push_back(t.slot);
      return true;
    });
  }

  void AdoptNew(engine::Runtime& runtime, std::uint64_t step) {
    for (Ball* ball : runtime.FindObjectsOfType<Ball>()) {
      engine::SceneObject& object = ball->Object();
      auto* body = object.GetComponent<engine::Rigidbody>();
      auto* sphere = object.GetComponent<engine::SphereCollider>();
      if (!body || !body->IsInWorld() || !sphere)
        continue;
      if (std::any_of(tracked_.begin(), tracked_.end(),
                      [body](const Tracked& t) { return t.body.Get() == body; }))
        continue;
      Tracked t;
      t.body = engine::Ref<engine::Rigidbody>(body);
      t.ball = engine::Ref<Ball>(ball);
      t.slot = SlotFor(KindOf(object, *body, *sphere));
      t.applied = t.settled = ReadState(object, *body, ball);
      script_.changes.push_back({step, t.slot, kSpawned, t.applied});
      tracked_.push_back(t);
    }
  }

  void NoteChanges(Tracked& t, std::uint64_t step) {
    engine::Rigidbody* body = t.body.Get();
    if (!body)
      return;
    const BallState now = ReadState(body->Owner(), *body, t.ball.Get());
    std::uint32_t what = MotionChanges(t.settled, now);
    if (!SameSettings(t.applied, now))
      what |= kSettings;
    if (what == 0)
      return;
    if ((what & kSettings) && t.applied.kinematic && !now.kinematic)
      ++script_.releases;
    if (!now.kinematic && (what & kPose))
      ++script_.teleports;
    if (!now.kinematic && (what & kVelocity))
      ++script_.steerings;
    script_.changes.push_back({step, t.slot, what, now});
    t.applied = now;
    t.settled = now;
  }

  static BallKind KindOf(const engine::SceneObject& object, const engine::Rigidbody& body,
                         const engine::SphereCollider& sphere) {
    const glm::vec3 scale = glm::abs(object.LossyScale());
    const engine::PhysicMaterial& m = sphere.EffectiveMaterial();
    BallKind kind;
    kind.radius = sphere.Radius() * std::max({scale.x, scale.y, scale.z});
    kind.mass = body.Mass();
    kind.sleepLinear = body.SleepLinearThreshold();
    kind.sleepAngular = body.SleepAngularThreshold();
    kind.staticFriction = m.StaticFriction();
    kind.dynamicFriction = m.DynamicFriction();
    kind.rollingFriction = m.RollingFriction();
    kind.frictionCombine = m.FrictionCombine();
    kind.bounceCombine = m.BounceCombine();
    return kind;
  }

  // A free slot of the same kind, or a new one.
  std::uint32_t SlotFor(const BallKind& kind) {
    for (auto it = freeSlots_.begin(); it != freeSlots_.end(); ++it) {
      if (script_.slots[*it] == kind) {
        const std::uint32_t slot = *it;
        freeSlots_.erase(it);
        return slot;
      }
    }
    script_.slots.push_back(kind);
    return static_cast<std::uint32_t>(script_.slots.size() - 1);
  }

  MotionScript& script_;
  // A collider of the current court; null once that court is gone.
  engine::Ref<engine::Collider> courtMarker_;
  std::vector<Tracked> tracked_;
  std::vector<std::uint32_t> freeSlots_;
};

MatchSession::Options MatchOptions(std::uint64_t seed, std::function<void(engine::Runtime&)> beforeStart) {
  MatchSession::Options options;
  options.difficulty = kDifficulty;
  options.seed = seed;
  options.beforeStart = [beforeStart = std::move(beforeStart)](engine::Runtime& runtime) {
    if (beforeStart)
      beforeStart(runtime);
    // The command line starts the music service before the match, and its choice of tracks draws
    // from the game's random generator: without it the seed would play another match.
    bocce::AudioManagerMusic::Instance();
  };
  return options;
}

// Plays the match of `seed` once, untimed, noting what the game does to its balls.
MotionScript Record(std::uint64_t seed) {
  MotionScript script;
  MotionRecorder recorder(script);
  bool hooked = false;
  MatchSession match(MatchOptions(seed, [&recorder, &hooked](engine::Runtime& runtime) {
    engine::Runtime* owner = &runtime;
    hooked = PhysicsStepHooks::Install(
        runtime, [&recorder, owner](engine::PhysicsWorld& world) { recorder.BeforeStep(*owner, world); },
        [&recorder](engine::PhysicsWorld& world) { recorder.AfterStep(world); });
  }));
  if (!hooked || !match.PlayToTheEnd(kMaxGameSeconds))
    return MotionScript{};
  script.gameSeconds = match.GameTime();
  return script;
}

// ---- The same in raw Bullet -------------------------------------------------------------------

btVector3 ToRaw(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
btTransform ToRaw(const glm::vec3& p, const glm::quat& q) {
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToRaw(p));
}

// Per-object values whose Bullet combinations (friction f0 f1, restitution e0 e1, rolling friction
// r0 f1 + r1 f0) give our pairwise ones where they matter most: a ball rolling on the court (static
// friction, since a rolling ball does not slide) and its rolling resistance exactly, ball on ball
// the sliding friction of a knock. The court's rolling friction is 0 so that every ball size gets
// its own. Bounce on the court is exact while the court's own bounciness is 0 (an average with 0
// is half the ball's); ball on ball it is the product of the two.
struct RawSurfaces {
  RawSurfaces(const BallKind& ball, const Slab& court) {
    using engine::PhysicMaterial;
    const float ballOnBall = PhysicMaterial::Combine(ball.dynamicFriction, ball.frictionCombine,
                                                     ball.dynamicFriction, ball.frictionCombine);
    const float ballOnCourt = PhysicMaterial::Combine(ball.staticFriction, ball.frictionCombine,
                                                      court.staticFriction, court.frictionCombine);
    ballFriction = std::sqrt(ballOnBall);
    courtFriction = ballOnCourt / ballFriction;
    courtRestitution =
        PhysicMaterial::Combine(1.0f, ball.bounceCombine, court.bounciness, court.bounceCombine);
  }
  // The rolling friction of a ball of `kind` (its own resistance on the court).
  float BallRolling(const BallKind& kind, const Slab& court) const {
    return engine::PhysicMaterial::Combine(kind.rollingFriction, kind.frictionCombine, court.rollingFriction,
                                           court.frictionCombine) /
           courtFriction;
  }
  float ballFriction = 0.0f;
  float courtFriction = 0.0f;
  float courtRestitution = 0.0f;
};

bool Near(float a, float b) {
  return std::abs(a - b) <= 1e-6f + 1e-5f * std::abs(b);
}

// Empty when Bullet's own combination of the raw values gives ours for a ball on the court (grip,
// rolling resistance, bounce over the sets' range) and for the sliding friction of two balls;
// else what differs.
std::string RawMaterialMismatch(const MotionScript& script) {
  using engine::PhysicMaterial;
  const Slab& court = script.slabs.front();
  for (const Slab& slab : script.slabs) {
    if (slab.staticFriction != court.staticFriction || slab.rollingFriction != court.rollingFriction ||
        slab.bounciness != court.bounciness)
      return "the court's colliders differ in material";
  }
  const BallKind& first = script.slots.front();
  const RawSurfaces surfaces(first, court);
  btCollisionObject rawCourt;
  rawCourt.setFriction(surfaces.courtFriction);
  rawCourt.setRestitution(surfaces.courtRestitution);
  rawCourt.setRollingFriction(0.0f);
  btCollisionObject rawBall;
  btCollisionObject otherBall;
  for (const BallKind& kind : script.slots) {
    if (kind.staticFriction != first.staticFriction || kind.dynamicFriction != first.dynamicFriction)
      return "the balls differ in friction";
    rawBall.setFriction(surfaces.ballFriction);
    rawBall.setRollingFriction(surfaces.BallRolling(kind, court));
    otherBall.setFriction(surfaces.ballFriction);
    const float grip = PhysicMaterial::Combine(kind.staticFriction, kind.frictionCombine,
                                               court.staticFriction, court.frictionCombine);
    const float rolling = PhysicMaterial::Combine(kind.rollingFriction, kind.frictionCombine,
                                                  court.rollingFriction, court.frictionCombine);
    const float knock = PhysicMaterial::Combine(kind.dynamicFriction, kind.frictionCombine,
                                                first.dynamicFriction, first.frictionCombine);
    if (!Near(btManifoldResult::calculateCombinedFriction(&rawBall, &rawCourt), grip))
      return "ball-on-court grip";
    if (!Near(btManifoldResult::calculateCombinedRollingFriction(&rawBall, &rawCourt), rolling))
      return "ball-on-court rolling resistance";
    if (!Near(btManifoldResult::calculateCombinedFriction(&rawBall, &otherBall), knock))
      return "ball-on-ball friction";
    for (const float bounciness : {0.0f, 0.1f, 0.25f, 0.5f}) {
      rawBall.setRestitution(bounciness);
      const float bounce =
          PhysicMaterial::Combine(bounciness, kind.bounceCombine, court.bounciness, court.bounceCombine);
      if (!Near(btManifoldResult::calculateCombinedRestitution(&rawBall, &rawCourt), bounce))
        return "ball-on-court bounce";
    }
  }
  return {};
}

// Bullet's own way of freezing a body: kinematic, massless to the solver, never asleep; and back.
// Gravity is kept as a force in Bullet, so it follows the mass.
void SetRawKinematic(btRigidBody& body, bool kinematic, float mass, const btVector3& inertia) {
  if (kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    // setMassProps(0) marks the body static, and a static body would not move when dynamic again.
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  body.setGravity(btVector3(0.0f, bench::kRawGravity, 0.0f));
}

struct RawBall {
  RawBall(const BallKind& k, const RawSurfaces& surfaces, const Slab& court) : kind(k), shape(k.radius) {
    shape.calculateLocalInertia(kind.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(kind.mass, nullptr, &shape, inertia);
    body = std::make_unique<btRigidBody>(info);
    body->setFriction(surfaces.ballFriction);
    body->setRollingFriction(surfaces.BallRolling(kind, court));
    body->setSleepingThresholds(kind.sleepLinear, kind.sleepAngular);
  }

  BallKind kind;
  btSphereShape shape;
  btVector3 inertia{0, 0, 0};
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  bool kinematic = false;
};

// The court and the balls of a recorded match in a raw Bullet world, driven by its script.
class RawMatch {
 public:
  explicit RawMatch(const MotionScript& script) : script_(script) {
    const Slab& court = script.slabs.front();
    const RawSurfaces surfaces(script.slots.empty() ? BallKind{} : script.slots.front(), court);
    for (const Slab& slab : script.slabs)
      AddSlab(slab, surfaces);
    for (const BallKind& kind : script.slots)
      balls_.push_back(std::make_unique<RawBall>(kind, surfaces, court));
  }
  ~RawMatch() {
    for (auto& ball : balls_) {
      if (ball->inWorld)
        raw_.world.removeRigidBody(ball->body.get());
    }
    for (auto& slab : slabs_)
      raw_.world.removeCollisionObject(slab.get());
  }
  RawMatch(const RawMatch&) = delete;
  RawMatch& operator=(const RawMatch&) = delete;

  // Every step of the match, each after the game's changes before it; `afterStep(step)` after
  // each (the timed run passes one that does nothing).
  template <class AfterStep>
  void Play(AfterStep&& afterStep) {
    const std::vector<BodyChange>& changes = script_.changes;
    std::size_t next = 0;
    for (std::uint64_t step = 0; step < script_.steps; ++step) {
      while (next < changes.size() && changes[next].step == step)
        Apply(changes[next++]);
      raw_.Step();
      afterStep(step);
    }
  }

  // Null while the slot's ball is out of the world or frozen.
  const btRigidBody* FreeBall(std::uint32_t slot) const {
    const RawBall& ball = *balls_[slot];
    return ball.inWorld && !ball.kinematic ? ball.body.get() : nullptr;
  }

 private:
  void AddSlab(const Slab& slab, const RawSurfaces& surfaces) {
    auto shape = std::make_unique<btBoxShape>(ToRaw(slab.halfExtents));
    shape->setMargin(bench::RawBoxMargin(ToRaw(slab.halfExtents)));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    object->setWorldTransform(ToRaw(slab.position, slab.rotation));
    object->setFriction(surfaces.courtFriction);
    object->setRestitution(surfaces.courtRestitution);
    object->setRollingFriction(0.0f);
    raw_.world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    shapes_.push_back(std::move(shape));
    slabs_.push_back(std::move(object));
  }

  void Apply(const BodyChange& change) {
    RawBall& ball = *balls_[change.slot];
    btRigidBody& body = *ball.body;
    const BallState& s = change.state;
    if (change.what & kRemoved) {
      if (ball.inWorld)
        raw_.world.removeRigidBody(&body);
      ball.inWorld = false;
      return;
    }
    const bool spawned = (change.what & kSpawned) != 0;
    if (spawned || (change.what & kPose)) {
      const btTransform pose = ToRaw(s.position, s.rotation);
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
    }
    if (spawned || (change.what & kSettings))
      ApplySettings(ball, s, spawned);
    if (!s.kinematic) {
      if (spawned || (change.what & kVelocity))
        body.setLinearVelocity(ToRaw(s.velocity));
      if (spawned || (change.what & kAngularVelocity))
        body.setAngularVelocity(ToRaw(s.angularVelocity));
      if (change.what & (kPose | kVelocity | kAngularVelocity | kWoken))
        body.activate(true);
    }
    if (spawned && !ball.inWorld) {
      raw_.world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      ball.inWorld = true;
    }
  }

  static void ApplySettings(RawBall& ball, const BallState& s, bool spawned) {
    btRigidBody& body = *ball.body;
    if (spawned || ball.kinematic != s.kinematic) {
      SetRawKinematic(body, s.kinematic, ball.kind.mass, ball.inertia);
      ball.kinematic = s.kinematic;
    }
    body.setDamping(bench::RawDamping(s.drag), bench::RawDamping(s.angularDrag));
    bench::SetRawContinuous(body, ball.kind.radius, s.continuous);
    body.setRestitution(s.bounciness);
  }

  const MotionScript& script_;
  bench::RawWorld<bench::NoPredictiveWorld> raw_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> slabs_;
  std::vector<std::unique_ptr<RawBall>> balls_;
};

// How close the raw replay came to the match: the distance between each free ball's raw and match
// positions after every step, and the free balls awake after each step, summed over the steps.
struct ReplayDrift {
  double medianMetres = 0.0;
  double p90Metres = 0.0;
  double withinCentimetre = 0.0;
  std::uint64_t awakeBallSteps = 0;
};

ReplayDrift MeasureDrift(const MotionScript& script) {
  RawMatch raw(script);
  std::vector<double> distances;
  distances.reserve(script.freeBallPositions.size());
  ReplayDrift drift;
  std::size_t next = 0;
  const auto& samples = script.freeBallPositions;
  raw.Play([&](std::uint64_t step) {
    for (std::uint32_t slot = 0; slot < script.slots.size(); ++slot) {
      const btRigidBody* body = raw.FreeBall(slot);
      if (body && body->isActive())
        ++drift.awakeBallSteps;
    }
    for (; next < samples.size() && samples[next].step == step; ++next) {
      const btRigidBody* body = raw.FreeBall(samples[next].slot);
      if (!body)
        continue;
      const btVector3& p = body->getWorldTransform().getOrigin();
      distances.push_back(glm::distance(samples[next].position, glm::vec3(p.x(), p.y(), p.z())));
    }
  });
  if (distances.empty())
    return drift;
  std::sort(distances.begin(), distances.end());
  drift.medianMetres = distances[distances.size() / 2];
  drift.p90Metres = distances[distances.size() * 9 / 10];
  const auto near = std::count_if(distances.begin(), distances.end(), [](double d) { return d <= 0.01; });
  drift.withinCentimetre = static_cast<double>(near) / static_cast<double>(distances.size());
  return drift;
}

// ---- Shared between the benchmarks ------------------------------------------------------------

// Per seed, recorded once per process.
const MotionScript& ScriptFor(std::uint64_t seed) {
  static std::map<std::uint64_t, MotionScript> scripts;
  auto it = scripts.find(seed);
  if (it == scripts.end())
    it = scripts.emplace(seed, Record(seed)).first;
  return it->second;
}

// Empty when the raw world can replay the script like for like; else why not.
std::string ScriptProblem(const MotionScript& script) {
  if (script.steps == 0 || script.slabs.empty() || script.slots.empty())
    return "the recording pass did not play a whole match";
  if (script.unsupportedColliders > 0)
    return "the court has colliders the raw world does not copy";
  if (script.differentCourts > 0)
    return "a later round's court differs from the first, which the raw world keeps";
  if (const std::string mismatch = RawMaterialMismatch(script); !mismatch.empty())
    return "the raw materials do not match ours: " + mismatch;
  return {};
}

// The heap in use, read every kHeapSampleFrames frames, and its peak above a starting point.
class HeapWatch {
 public:
  HeapWatch() : start_(HeapInUse()), peak_(start_) {}
  void Frame() {
    if (++frames_ % kHeapSampleFrames == 0)
      peak_ = std::max(peak_, HeapInUse());
  }
  double PeakAboveStart() const { return static_cast<double>(peak_ - start_); }

 private:
  std::size_t start_;
  std::size_t peak_;
  int frames_ = 0;
};

// One match, timed from the session's construction (the scene's first frame) to the frame that
// decides it. With a HeapWatch the heap is read after every frame, which costs time of its own:
// the paired comparison runs without one.
struct TimedMatch {
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  double physicsWallSeconds = 0.0;
  double gameSeconds = 0.0;
  std::uint64_t frames = 0;
  std::uint64_t steps = 0;
  double objects = 0.0;     // at the end
  double components = 0.0;  // at the end
  std::string error;
};

TimedMatch PlayTimedMatch(std::uint64_t seed, HeapWatch* heap) {
  TimedMatch run;
  Clock::time_point stepStart;
  Clock::duration inPhysics{};
  bool hooked = false;
  std::optional<MatchSession> match;
  const double cpuStart = ThreadCpuSeconds();
  const Clock::time_point start = Clock::now();
  match.emplace(MatchOptions(seed, [&](engine::Runtime& runtime) {
    hooked = PhysicsStepHooks::Install(
        runtime, [&](engine::PhysicsWorld&) { stepStart = Clock::now(); },
        [&](engine::PhysicsWorld&) { inPhysics += Clock::now() - stepStart; });
  }));
  const double end = match->GameTime() + kMaxGameSeconds;
  while (!match->Decided() && match->GameTime() < end) {
    match->Frames(1);
    if (heap)
      heap->Frame();
  }
  run.wallSeconds = Seconds(Clock::now() - start);
  run.cpuSeconds = ThreadCpuSeconds() - cpuStart;
  if (!hooked)
    run.error = "the physics world existed before the match; its steps cannot be timed";
  else if (!match->Decided())
    run.error = "the match had no winner within the hour";
  run.physicsWallSeconds = Seconds(inPhysics);
  run.gameSeconds = match->GameTime();
  run.frames = match->FrameCount();
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Of(match->Runtime());
  run.steps = world ? world->StepCount() : 0;
  run.objects = static_cast<double>(match->Runtime().LiveObjectCount());
  run.components = static_cast<double>(match->Runtime().FindObjectsOfType<engine::Component>().size());
  return run;
}

// The raw replay of a script, timed over its steps only (the world is built and torn down
// outside the clocks).
struct TimedRaw {
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
};

TimedRaw PlayTimedRaw(const MotionScript& script) {
  RawMatch raw(script);
  const double cpuStart = ThreadCpuSeconds();
  const Clock::time_point start = Clock::now();
  raw.Play([](std::uint64_t) {});
  return {Seconds(Clock::now() - start), ThreadCpuSeconds() - cpuStart};
}

// ---- The benchmarks ---------------------------------------------------------------------------

void BM_WholeMatch(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  const auto seed = static_cast<std::uint64_t>(state.range(0));
  double game = 0.0, wall = 0.0, physicsWall = 0.0, frames = 0.0, steps = 0.0, heapPeak = 0.0;
  // At the end of the match.
  double objects = 0.0, components = 0.0;
  const double rssBefore = MaxRssBytes();
  for (auto _ : state) {
    HeapWatch heap;
    const TimedMatch run = PlayTimedMatch(seed, &heap);
    state.PauseTiming();
    if (!run.error.empty())
      state.SkipWithError(run.error.c_str());
    game += run.gameSeconds;
    wall += run.wallSeconds;
    physicsWall += run.physicsWallSeconds;
    frames += static_cast<double>(run.frames);
    steps += static_cast<double>(run.steps);
    heapPeak = std::max(heapPeak, heap.PeakAboveStart());
    objects = run.objects;
    components = run.components;
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_s"] = game / n;
  state.counters["wall_s"] = wall / n;
  state.counters["speedup"] = game / wall;
  state.counters["physics_wall_s"] = physicsWall / n;
  state.counters["physics_share"] = physicsWall / wall;
  state.counters["ticks"] = game / n / engine::PhysicsWorld::kFixedDeltaTime;
  state.counters["steps"] = steps / n;
  state.counters["frames"] = frames / n;
  state.counters["objects"] = objects;
  state.counters["active_components"] = components;
  state.counters["heap_peak"] =
      benchmark::Counter(heapPeak, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["rss_max"] =
      benchmark::Counter(MaxRssBytes(), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  state.counters["rss_growth"] = benchmark::Counter(MaxRssBytes() - rssBefore, benchmark::Counter::kDefaults,
                                                    benchmark::Counter::kIs1024);
}
BENCHMARK(BM_WholeMatch)->Arg(7)->Arg(8)->Arg(9)->Iterations(2)->Unit(benchmark::kSecond);

void BM_WholeMatchRawBullet(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  const auto seed = static_cast<std::uint64_t>(state.range(0));
  const MotionScript& script = ScriptFor(seed);
  if (const std::string problem = ScriptProblem(script); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const ReplayDrift drift = MeasureDrift(script);
  double wall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      RawMatch raw(script);
      state.ResumeTiming();
      const Clock::time_point start = Clock::now();
      raw.Play([](std::uint64_t) {});
      wall += Seconds(Clock::now() - start);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_s"] = wall / n;
  state.counters["steps"] = static_cast<double>(script.steps);
  state.counters["drift_median_mm"] = 1000.0 * drift.medianMetres;
  state.counters["drift_p90_mm"] = 1000.0 * drift.p90Metres;
  state.counters["within_1cm"] = drift.withinCentimetre;
  state.counters["awake_ball_steps_match"] = static_cast<double>(script.awakeBallSteps);
  state.counters["awake_ball_steps_raw"] = static_cast<double>(drift.awakeBallSteps);
  state.counters["us_per_step"] = 1e6 * wall / n / static_cast<double>(script.steps);
  state.counters["balls"] = static_cast<double>(script.slots.size());
  state.counters["slabs"] = static_cast<double>(script.slabs.size());
  state.counters["releases"] = script.releases;
  state.counters["teleports"] = script.teleports;
  state.counters["steerings"] = script.steerings;
}
BENCHMARK(BM_WholeMatchRawBullet)->Arg(7)->Arg(8)->Arg(9)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each iteration is one pair: the match and the raw replay of its recording, back to back, the
// match first in even pairs and second in odd ones. Counters are medians over the pairs of the
// ratio within each pair: match_over_raw on the wall clock, match_over_raw_cpu on the thread's CPU
// clock, layer_over_raw our physics layer's steps inside the match against the raw steps.
void BM_WholeMatchOverRaw(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  const auto seed = static_cast<std::uint64_t>(state.range(0));
  const MotionScript& script = ScriptFor(seed);
  if (const std::string problem = ScriptProblem(script); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  std::vector<double> wallRatios, cpuRatios, layerRatios, matchWall, rawWall;
  bool sameSteps = true;
  int pair = 0;
  for (auto _ : state) {
    TimedMatch match;
    TimedRaw raw;
    if (pair++ % 2 == 0) {
      match = PlayTimedMatch(seed, nullptr);
      raw = PlayTimedRaw(script);
    } else {
      raw = PlayTimedRaw(script);
      match = PlayTimedMatch(seed, nullptr);
    }
    if (!match.error.empty()) {
      state.SkipWithError(match.error.c_str());
      break;
    }
    // The recording pass and the timed match must have been the same match.
    sameSteps = sameSteps && match.steps == script.steps;
    wallRatios.push_back(match.wallSeconds / raw.wallSeconds);
    cpuRatios.push_back(match.cpuSeconds / raw.cpuSeconds);
    layerRatios.push_back(match.physicsWallSeconds / raw.wallSeconds);
    matchWall.push_back(match.wallSeconds);
    rawWall.push_back(raw.wallSeconds);
  }
  if (wallRatios.empty())
    return;
  state.counters["match_over_raw"] = Median(wallRatios);
  state.counters["match_over_raw_cpu"] = Median(cpuRatios);
  state.counters["match_over_raw_min"] = *std::min_element(wallRatios.begin(), wallRatios.end());
  state.counters["match_over_raw_max"] = *std::max_element(wallRatios.begin(), wallRatios.end());
  state.counters["layer_over_raw"] = Median(layerRatios);
  state.counters["match_wall_s"] = Median(matchWall);
  state.counters["raw_wall_s"] = Median(rawWall);
  state.counters["pairs"] = static_cast<double>(wallRatios.size());
  state.counters["same_steps"] = sameSteps ? 1.0 : 0.0;
}
BENCHMARK(BM_WholeMatchOverRaw)->Arg(7)->Arg(8)->Arg(9)->Iterations(kPairs)->Unit(benchmark::kSecond);

}  // namespace
