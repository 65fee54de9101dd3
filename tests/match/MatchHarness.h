#pragma once

// A headless match court: a runtime with its physics world, the court built from its template,
// the round's balls spawned on their stands as the match set-up does, and frames stepped at a
// fixed 0.02 s as fast as the CPU allows. Tests and benchmarks throw real balls on it.
//
// Free of any test framework, so that the benchmarks use it too.

#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/ProcessState.h"
#include "economy/AdManager.h"
#include "economy/BallCharacteristics.h"
#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "match/Ball.h"
#include "match/CourtTemplate.h"
#include "match/PlayGround.h"
#include "match/Referee.h"
#include "services/BallOwner.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {

class MatchHarness {
 public:
  static constexpr double kFrameSeconds = 0.02;

  struct Options {
    // Ball set ids of the two sides; empty: drawn at random as at the start of a match.
    std::string serverSet;
    std::string clientSet;
    BallOwner littleBallOwner = BallOwner::Server;
    bool sidesFlipped = false;
    std::uint64_t seed = 7;
    // Set up before the balls appear (modes, roles).
    std::function<void()> beforeSpawn;
  };

  // What one throw did.
  struct ThrowResult {
    Ball* ball = nullptr;
    // How often the throw's stopped callback ran by the time the harness stopped stepping.
    int callbacks = 0;
    // Game seconds from the throw to the callback (or to giving up).
    double seconds = 0.0;
    bool finished() const { return callbacks > 0; }
  };

  MatchHarness() : MatchHarness(Options{}) {}
  explicit MatchHarness(const Options& options) {
    engine::Random::Seed(options.seed);
    runtime_.emplace();
    engine::PhysicsWorld::Install(*runtime_);
    CourtTemplate::Register(*runtime_);
    if (options.beforeSpawn)
      options.beforeSpawn();
    // First entry into a match: counters, score and sets, then the court (turned when the ends
    // are swapped) and the round's balls.
    Referee::Instance()->ResetBalls();
    Referee::Instance()->ResetScore(true);
    BallCharacteristics::Reset(true);
    if (!options.serverSet.empty())
      BallCharacteristics::SetServer(options.serverSet);
    if (!options.clientSet.empty())
      BallCharacteristics::SetClient(options.clientSet);
    if (PlayGround::SidesFlipped() != options.sidesFlipped)
      PlayGround::FlipSides();
    const glm::quat turn = options.sidesFlipped ? glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0))
                                                : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    court_ = runtime_->Instantiate(CourtTemplate::kCourt, glm::vec3(0.0f), turn);
    SpawnBalls(options.littleBallOwner);
    // The balls start (the little ball goes to the throwing spot) on the first frame.
    Frames(1);
  }

  ~MatchHarness() {
    runtime_.reset();
    bocce::ResetProcessState();
  }

  MatchHarness(const MatchHarness&) = delete;
  MatchHarness& operator=(const MatchHarness&) = delete;

  engine::Runtime& Runtime() { return *runtime_; }
  engine::SceneObject& Court() { return *court_; }
  PlayGround& Ground() { return *court_->GetComponent<PlayGround>(); }
  static Referee& Rules() { return *Referee::Instance(); }
  // The regular balls in spawn order (server side first), then the little ball.
  const std::vector<Ball*>& Spawned() const { return spawned_; }
  double GameTime() const { return runtime_->Clock().GameTime(); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      runtime_->Step(kFrameSeconds);
  }
  // Steps until `done` holds or `maxGameSeconds` of game time went by; returns done().
  bool RunUntil(const std::function<bool()>& done, double maxGameSeconds) {
    const double end = GameTime() + maxGameSeconds;
    while (!done() && GameTime() < end)
      runtime_->Step(kFrameSeconds);
    return done();
  }

  // Takes the next ball as the turn flow does: Ball::Prepare, and a regular ball is counted.
  Ball* Take(bool littleBall, BallOwner owner) {
    Ball* ball = Ball::Prepare(littleBall, owner);
    if (ball && !ball->IsLittleBall())
      Rules().SetBallThrown(ball->Owner());
    return ball;
  }

  // Throws `ball` at `aim` (a point on the court) and steps until its stopped callback ran, and
  // then `afterSeconds` more (in which a second call would show), or until `maxSeconds`.
  ThrowResult Throw(Ball* ball, const glm::vec3& aim, bool lob = false, bool backSpin = false,
                    double maxSeconds = 30.0, double afterSeconds = 1.0) {
    ThrowResult result;
    result.ball = ball;
    if (!ball)
      return result;
    int* callbacks = &result.callbacks;
    const double start = GameTime();
    ball->Throw(aim, lob, backSpin, [callbacks] { ++*callbacks; });
    RunUntil([callbacks] { return *callbacks > 0; }, maxSeconds);
    result.seconds = GameTime() - start;
    if (result.callbacks > 0)
      RunUntil([] { return false; }, afterSeconds);
    return result;
  }

  // Take and throw in one.
  ThrowResult TakeAndThrow(bool littleBall, BallOwner owner, const glm::vec3& aim, bool lob = false,
                           bool backSpin = false, double maxSeconds = 30.0) {
    return Throw(Take(littleBall, owner), aim, lob, backSpin, maxSeconds);
  }

  // Puts `ball` at rest on the court at `groundPoint` (its foot there), as if it had been
  // thrown there and judged: free to move, and that place saved.
  void PlaceAt(Ball* ball, const glm::vec3& groundPoint) {
    engine::Rigidbody* body = ball->Body();
    body->SetKinematic(false);
    const float radius = ball->IsLittleBall() ? Ball::kLittleRadius : Ball::kRegularRadius;
    body->SetPosition(groundPoint + glm::vec3(0.0f, radius, 0.0f));
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    Frames(5);
    ball->UpdatePosition();
  }

  // The next regular ball of `owner`, taken and placed; the little ball with littleBall.
  Ball* Place(BallOwner owner, const glm::vec3& groundPoint, bool littleBall = false) {
    Ball* ball = Take(littleBall, owner);
    if (ball)
      PlaceAt(ball, groundPoint);
    return ball;
  }

  // Every body at rest: steps until no ball moves faster than 1 mm/s, or `maxSeconds`.
  bool Settle(double maxSeconds = 10.0) {
    return RunUntil(
        [this] {
          for (Ball* ball : spawned_) {
            if (engine::Rigidbody* body = ball->Body(); body && glm::length(body->Velocity()) > 1e-3f)
              return false;
          }
          return true;
        },
        maxSeconds);
  }

 private:
  // As the match set-up spawns a round: per side, a ball on each of its spawn stands, with its
  // stand position taken from the other end's set; then the little ball.
  void SpawnBalls(BallOwner littleBallOwner) {
    Ball::ResetVars();
    SpawnSide("BallStandServer", BallOwner::Server);
    SpawnSide("BallStandClient", BallOwner::Client);
    engine::SceneObject* little = runtime_->Instantiate(CourtTemplate::kLittleBall);
    Ball* ball = little ? little->GetComponent<Ball>() : nullptr;
    if (ball) {
      ball->SetOwner(littleBallOwner);
      spawned_.push_back(ball);
    }
  }

  void SpawnSide(const std::string& tag, BallOwner owner) {
    const bool flipped = PlayGround::SidesFlipped();
    const std::string spawnName = flipped ? tag + "2" : tag;
    const std::string positionName = flipped ? tag : tag + "2";
    std::vector<engine::SceneObject*> spawnStands;
    std::vector<engine::SceneObject*> positions;
    for (engine::SceneObject* stand : runtime_->FindObjectsWithTag(tag)) {
      if (stand->Name() == spawnName)
        spawnStands.push_back(stand);
      if (stand->Name() == positionName)
        positions.push_back(stand);
    }
    for (engine::SceneObject* stand : spawnStands) {
      if (positions.empty()) {
        engine::Log::Error("MatchHarness: fewer stand positions than spawn stands for " + tag);
        return;
      }
      engine::SceneObject* object = runtime_->Instantiate(CourtTemplate::kBall, stand);
      Ball* ball = object ? object->GetComponent<Ball>() : nullptr;
      if (!ball)
        continue;
      ball->SetOwner(owner);
      ball->SetStandPosition(positions.front()->Position());
      positions.erase(positions.begin());
      spawned_.push_back(ball);
    }
  }

  std::optional<engine::Runtime> runtime_;
  engine::SceneObject* court_ = nullptr;
  std::vector<Ball*> spawned_;
};

}  // namespace bocce
