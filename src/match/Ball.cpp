#include "match/Ball.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <map>
#include <utility>

#include "economy/BallCharacteristics.h"
#include "economy/ScoreManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/Delay.h"
#include "match/PhysicsHelper.h"
#include "match/PlayGround.h"
#include "match/hud/CameraPlayStateController.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

// Timing of a throw, in game seconds: the wait before the ball is released (the thrower's swing),
// then the wait before the stop detection starts, so that a toss first drops onto the court and a
// lob is well under way.
constexpr float kReleaseDelay = 2.0f;
constexpr float kMovingDelay = 0.1f;
// A ball whose speed (m/s) is at or below this counts as stopped.
constexpr float kStopSpeed = 0.1f;
// A toss is steered at its remaining distance per second, so that it glides in and slows as it
// nears the aim; but never slower than this (m/s), well above kStopSpeed, so that the last
// centimetres are covered instead of the ball being judged at rest 0.1 m short (where a speed
// equal to the distance would leave it), and never faster than lands it on the point within
// the physics step. Once within kTossArrived (m) of the destination the toss is put at rest
// there and the steering ends.
constexpr float kTossMinSteerSpeed = 0.3f;
constexpr float kTossArrived = 0.001f;
// Game seconds between a ball stopping and its stopped check.
constexpr float kStoppedCheckDelay = 0.5f;
// No throw on the court rolls this long. A ball that still counts as moving after it is wedged
// (the physics can hold a ball caught against an edge in place while its speed keeps growing),
// and without this the round would wait for it for ever: it is stopped where it is, and judged
// from there.
constexpr double kMaxMovingSeconds = 60.0;
// A lob lands at (aim x, this height, aim z): about a ball's height above the court.
constexpr float kLobTargetHeight = 0.15f;
// A lob aimed within this distance of an opponent ball is shown in slow motion once it comes
// within kSlowMotionRange of its destination; the game then runs at kSlowMotionScale for
// kSlowMotionSeconds of game time.
constexpr float kSlowMotionAimDistance = 0.08f;
constexpr float kSlowMotionRange = 2.0f;
constexpr float kSlowMotionScale = 0.25f;
constexpr float kSlowMotionSeconds = 0.75f;
// In the tutorial, the local player's early balls never go straight at the little ball (they
// land this far beside it), and the computer's early balls go right at it.
constexpr float kTutorialSideOffset = 0.1f;
constexpr std::size_t kTutorialLocalNudgeWhileWaiting = 6;
constexpr std::size_t kTutorialOtherAimWhileWaiting = 5;
// Throw points and the celebration are for a ball that ended within this of its target.
constexpr float kCelebrateDistance = 0.4f;
// A lob counts as hitting an opponent ball that rested within this of its touch-down point and
// that it moved by more than kLobMovedTolerance: a ball at rest still creeps by a fraction of a
// millimetre before it falls asleep, which must not read as a hit.
constexpr float kLobHitRange = 0.5f;
constexpr float kLobMovedTolerance = 0.001f;
// A lob comes down at 45 degrees and digs into the sand where it lands: the sand takes most of
// the way it still goes along the court, and what is left rolls. It keeps this fraction of the
// speed along the surface at its first touch of the ground, rolling without sliding from there.
// A 10 m lob lands at about 7 m/s along the court and rolls on at 0.84 m/s, which the court's
// rolling resistance (0.7 m/s^2) stops in about half a metre; a 15 m lob in about 0.8 m. Without
// it the whole landing speed rolled on, some 7 to 10 m, off the court (over a hundred lobs onto
// empty sand: all out before; after, a median 0.37 m from the touch-down and at most 0.48 m).
// Only the first touch: a ball knocked along the court afterwards rolls as any knocked ball.
constexpr float kLobLandingKeep = 0.12f;

// The bookkeeping of the round. The lists hold balls that are alive: a ball leaves them when it
// is destroyed.
struct RoundState {
  std::vector<Ball*> waitingBalls;
  std::vector<Ball*> playBalls;
  engine::Ref<Ball> littleBall;
  engine::Ref<Ball> last;
  engine::Ref<Ball> slowMotionHittedBall;
  // The current throw's callback, run once when every ball has come to rest.
  std::function<void()> movingStopped;
};

RoundState& State() {
  static RoundState state;
  return state;
}

bool IsNetworked() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsMp();
}

bool IsTutorial() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsTutorial();
}

// Ball textures by resource path, loaded once per process (missing ones are looked for once,
// and warned about once).
std::map<std::string, engine::TextureHandle>& TextureCache() {
  static std::map<std::string, engine::TextureHandle> cache;
  return cache;
}

engine::TextureHandle BallTexture(const std::string& path) {
  auto& cache = TextureCache();
  auto it = cache.find(path);
  if (it == cache.end())
    it = cache.emplace(path, engine::Texture::LoadResource(path)).first;
  return it->second;
}

}  // namespace

void Ball::RegisterNetwork(engine::NetworkClass<Ball>& net) {
  net.RegisterRpc(kRpcPrepareForThrow, "RpcPrepareForThrow", &Ball::InternalPrepareForThrow);
  net.RegisterRpc(kRpcPrepare, "RpcPrepare", &Ball::InternalPrepare);
  net.RegisterRpc(kRpcResetPosition, "RpcResetPosition", &Ball::InternalResetPosition);
  net.RegisterRpc(kRpcUpdatePosition, "RpcUpdatePosition", &Ball::InternalUpdatePosition);
  net.RegisterRpc(kRpcCollectPoints, "RpcCollectPoints", &Ball::InternalCollectPoints);
  net.RegisterRpc(kRpcHide, "RpcHide", &Ball::InternalHide);
  net.RegisterSyncVar(kOwnerBit, "owner", &Ball::owner_);
  net.RegisterSyncVar(kDrawLobValidLineBit, "drawLobValidLine", &Ball::drawLobValidLine_,
                      &Ball::OnDrawLobValidLine);
  net.RegisterSyncVar(kStandPositionBit, "standPosition", &Ball::standPosition_);
}

void Ball::Mirror(std::uint32_t rpc) {
  if (IsNetworked())
    SendRpc(rpc);
}

Ball::Events& Ball::Notifications() {
  static Events events;
  return events;
}

Ball* Ball::Last() {
  return State().last.Get();
}
Ball* Ball::LittleBall() {
  return State().littleBall.Get();
}
Ball* Ball::SlowMotionHittedBall() {
  return State().slowMotionHittedBall.Get();
}
std::vector<Ball*> Ball::PlayBalls() {
  return State().playBalls;
}
std::vector<Ball*> Ball::WaitingBalls() {
  return State().waitingBalls;
}

void Ball::ResetVars() {
  State().waitingBalls.clear();
  State().playBalls.clear();
}

void Ball::ResetForTesting() {
  State() = RoundState{};
  TextureCache().clear();
  Events& events = Notifications();
  events.prepared.DisconnectAll();
  events.collided.DisconnectAll();
  events.celebrate.DisconnectAll();
  events.slowMotionHit.DisconnectAll();
  events.lobValidLine.DisconnectAll();
}

glm::vec3 Ball::Position() const {
  return Object().Position();
}

engine::Rigidbody* Ball::Body() const {
  return rigidbodyBall_.Get();
}

bool Ball::InPlayGround() const {
  const engine::Rigidbody* body = Body();
  return PlayGround::IsInLegalBounds(*this) && !(body && body->IsKinematic());
}

float Ball::MovedDistance() const {
  return glm::distance(initialPosition_, Position());
}

bool Ball::IsMyBall() const {
  if (IsNetworked())
    return LocalPlayerRole::IsMe(Owner());
  return Owner() == BallOwner::Server;
}

void Ball::Freeze(bool frozen) {
  if (engine::Rigidbody* body = Body())
    body->SetKinematic(frozen);
}

void Ball::Start() {
  StartOnce();
}

// A spawned ball starts on the host inside the spawn call, so that the turn flow finds the new
// little ball at once; elsewhere (a client's copy, a court without a network) at its first frame.
void Ball::OnStartServer() {
  StartOnce();
}
void Ball::OnStartClient() {
  StartOnce();
}

void Ball::StartOnce() {
  if (started_)
    return;
  started_ = true;
  rigidbodyBall_ = engine::Ref<engine::Rigidbody>(Object().GetComponent<engine::Rigidbody>());
  if (auto* collider = Object().GetComponent<engine::SphereCollider>()) {
    // Each ball gets a surface of its own: the bounciness set before a throw is this ball's.
    if (!collider->Material())
      collider->SetMaterial(std::make_shared<engine::PhysicMaterial>("Ball"));
    physicMaterial_ = collider->Material();
  }
  if (!Body())
    engine::Log::Error("Ball '" + Object().Name() + "' has no Rigidbody; it cannot be thrown.");
  if (isLittleBall_)
    State().littleBall = engine::Ref<Ball>(this);
  Initialize();
}

void Ball::Initialize() {
  characteristics_ =
      Owner() == BallOwner::Server ? BallCharacteristics::Server() : BallCharacteristics::Client();
  if (isLittleBall_) {
    // On every device the little ball stands on the throwing spot as the current ball at once.
    InternalPrepare();
    return;
  }
  if (characteristics_) {
    if (auto* renderer = Object().GetComponentInChildren<engine::MeshRenderer>(true)) {
      AdjustRenderer(*renderer->GetMaterial(), *characteristics_, IsMyBall(), Owner());
    }
  }
  State().waitingBalls.push_back(this);
}

void Ball::OnDestroy() {
  RoundState& state = State();
  std::erase(state.waitingBalls, this);
  std::erase(state.playBalls, this);
  // A ball that goes while its slow motion runs (a restart, leaving the match) must not leave
  // the game slowed down.
  if (slowMotionActive_)
    EndSlowMotion();
}

std::string Ball::SidePattern(BallOwner side) {
  switch (side) {
    case BallOwner::Server:
      return "stripes";
    case BallOwner::Client:
      return "dots";
    case BallOwner::None:
      break;
  }
  return {};
}

void Ball::AdjustRenderer(engine::Material& material, const BallCharacteristics& characteristics,
                          bool drawMyBallMark, BallOwner side) {
  material.SetColor("_Color", characteristics.Color());
  const std::string pattern = SidePattern(side);
  engine::TextureHandle texture;
  if (!pattern.empty())
    texture = BallTexture(characteristics.Texture() + "_" + pattern);
  // A missing patterned texture (warned about once) leaves the set's plain one.
  if (!texture)
    texture = BallTexture(characteristics.Texture());
  material.SetTexture("_MainTex", texture);
  material.SetTexture("_BumpMap", BallTexture(characteristics.Texture() + "_nm"));
  if (drawMyBallMark) {
    material.SetColor("_EmissionColor", characteristics.MyBallMarkColor());
    material.EnableKeyword("_EMISSION");
  }
}

Ball* Ball::Prepare(bool littleBall, BallOwner owner) {
  Ball* ball = nullptr;
  if (littleBall) {
    ball = LittleBall();
  } else {
    const std::vector<Ball*>& waiting = State().waitingBalls;
    auto it =
        std::find_if(waiting.begin(), waiting.end(), [owner](const Ball* b) { return b->Owner() == owner; });
    if (it == waiting.end())
      it = waiting.begin();
    if (it != waiting.end())
      ball = *it;
  }
  if (!ball) {
    engine::Log::Warning(littleBall ? "Ball: there is no little ball to prepare."
                                    : "Ball: no ball is waiting to be prepared.");
    return nullptr;
  }
  ball->InternalPrepare();
  ball->Mirror(kRpcPrepare);
  return ball;
}

void Ball::InternalPrepare() {
  RoundState& state = State();
  initialPosition_ = glm::vec3(0.0f);
  wasCollisionDetected_ = false;
  Freeze(true);
  // The same spot for both sides: the court is turned instead.
  if (engine::Rigidbody* body = Body()) {
    body->SetPosition(kThrowingSpot);
  } else {
    Object().SetPosition(kThrowingSpot);
  }
  state.last = engine::Ref<Ball>(this);
  isOut_ = false;
  for (Ball* ball : state.playBalls)
    Notifications().lobValidLine.Emit(*ball, false);
  if (!isLittleBall_ &&
      std::find(state.playBalls.begin(), state.playBalls.end(), this) == state.playBalls.end()) {
    std::erase(state.waitingBalls, this);
    state.playBalls.push_back(this);
  }
  // The HUD (play or spectate), the local player's aiming and the camera's throw or spectate
  // state follow this.
  Notifications().prepared.Emit(*this);
}

void Ball::Throw(glm::vec3 aimPosition, bool lobThrow, bool backSpin, std::function<void()> stopped) {
  RoundState& state = State();
  if (IsTutorial()) {
    if (const Ball* little = LittleBall()) {
      const glm::vec3 target = little->Position();
      if (IsMyBall()) {
        if (state.waitingBalls.size() > kTutorialLocalNudgeWhileWaiting &&
            std::abs(aimPosition.x - target.x) < kTutorialSideOffset) {
          aimPosition.x =
              aimPosition.x < target.x ? target.x - kTutorialSideOffset : target.x + kTutorialSideOffset;
        }
      } else if (state.waitingBalls.size() > kTutorialOtherAimWhileWaiting) {
        aimPosition = target;
      }
    }
  }
  // The aim lies on the court; the destination is the ball's centre resting there.
  aimPosition.y += isLittleBall_ ? kLittleRadius : kRegularRadius;
  if (physicMaterial_ && characteristics_)
    physicMaterial_->SetBounciness(characteristics_->Bounciness());
  throwDestination_ = aimPosition;
  backSpin_ = backSpin;
  lobThrow_ = lobThrow;
  tossArrived_ = false;
  lobLanded_ = false;
  // A new throw has hit nothing yet.
  lobThrowHitDistance_ = 0.0f;
  DetectSlowMotionHitCamRequired();

  StartRoutine(engine::Delay::Make(kReleaseDelay, [this, stopped = std::move(stopped)]() mutable {
    PrepareForThrow();
    StartRoutine(engine::Delay::Make(kMovingDelay, [this, stopped = std::move(stopped)]() mutable {
      RoundState& s = State();
      s.movingStopped = std::move(stopped);
      const double now = World().Clock().GameTime();
      if (Ball* little = LittleBall())
        little->StartMoving(now);
      for (Ball* ball : s.playBalls)
        ball->StartMoving(now);
    }));
  }));
}

void Ball::DetectSlowMotionHitCamRequired() {
  RoundState& state = State();
  state.slowMotionHittedBall.Reset();
  slowMotionHitCamRequired_ = false;
  for (Ball* ball : state.playBalls) {
    if (ball->Owner() == Owner())
      continue;
    if (glm::distance(throwDestination_, ball->Position()) < kSlowMotionAimDistance) {
      slowMotionHitCamRequired_ = true;
      state.slowMotionHittedBall = engine::Ref<Ball>(ball);
      break;
    }
  }
}

void Ball::PrepareForThrow() {
  InternalPrepareForThrow();
  Mirror(kRpcPrepareForThrow);
  if (lobThrow_) {
    if (engine::Rigidbody* body = Body()) {
      const glm::vec3 target(throwDestination_.x, kLobTargetHeight, throwDestination_.z);
      body->AddForce(PhysicsHelper::CalculateBestThrowSpeed(Position(), target),
                     engine::ForceMode::VelocityChange);
    }
  }
}

void Ball::InternalPrepareForThrow() {
  Freeze(false);
  if (engine::Rigidbody* body = Body())
    body->SetContinuousCollisionDetection(true);
}

void Ball::FixedUpdate() {
  // A toss glides onto its destination, until it arrives or touches a ball or an out zone; from
  // then on physics alone moves it.
  if (Last() != this || lobThrow_ || wasCollisionDetected_ || tossArrived_ || !isMoving_)
    return;
  engine::Rigidbody* body = Body();
  if (!body)
    return;
  // Over the court; the height is held at the destination's (the ball's centre resting on the
  // court) by the remaining height per second, as the court's contact would hold it anyway.
  const glm::vec3 way = throwDestination_ - Position();
  const glm::vec2 flat(way.x, way.z);
  const float distance = glm::length(flat);
  if (distance <= kTossArrived) {
    // On the spot: the spin the court gave it would roll it on once the steering lets go.
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    tossArrived_ = true;
    return;
  }
  const float step = World().Clock().FixedDeltaTime();
  const float speed = std::min(std::max(distance, kTossMinSteerSpeed), distance / step);
  const glm::vec2 v = flat * (speed / distance);
  body->SetVelocity({v.x, way.y, v.y});
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
  // The collision sound plays on every device.
  Notifications().collided.Emit(*this, collision);
  if (IsNetworked() && !LocalPlayerRole::IsHost())
    return;
  engine::Rigidbody* body = Body();
  if (lobThrow_ && !lobLanded_ && Last() == this && body && !body->IsKinematic() &&
      (collision.CompareTag("PlayGround") || collision.CompareTag("Out"))) {
    lobLanded_ = true;
    LandInSand(*body, collision.normal);
  }
  if (backSpin_ && Last() == this && collision.CompareTag("Ball") && body && characteristics_) {
    body->SetDrag(characteristics_->BackSpinDrag());
  }
  if (collision.CompareTag("Out")) {
    isOut_ = true;
    wasCollisionDetected_ = true;
  } else if (lobThrow_) {
    // The first touch-down of a lob.
    if (initialPosition_ == glm::vec3(0.0f))
      initialPosition_ = Position();
  } else if (collision.CompareTag("Ball")) {
    wasCollisionDetected_ = true;
  }
}

void Ball::LandInSand(engine::Rigidbody& body, const glm::vec3& groundNormal) {
  const glm::vec3 n =
      glm::length(groundNormal) > 0.5f ? glm::normalize(groundNormal) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 v = body.Velocity();
  // The hop the court's bounciness gave it stays; the way along the court mostly goes.
  const glm::vec3 across = glm::dot(v, n) * n;
  const glm::vec3 along = (v - across) * kLobLandingKeep;
  body.SetVelocity(along + across);
  // Rolling: the contact point at rest, so the court's sliding friction takes nothing more.
  const float radius = isLittleBall_ ? kLittleRadius : kRegularRadius;
  body.SetAngularVelocity(glm::cross(n, along) / radius);
}

void Ball::Update() {
  UpdatePresentation();
  if (!IsNetworked() || LocalPlayerRole::IsHost())
    DetectStop();
}

void Ball::UpdatePresentation() {
  if (Last() != this || !InPlayGround() || World().Clock().TimeScale() != 1.0f)
    return;
  using CameraState = CameraPlayStateController::State;
  CameraPlayStateController* camera = CameraPlayStateController::Instance();
  // Unforced, so the requests of the following frames leave the view as it is.
  if (camera && IsMyBall())
    camera->ChangeState(isLittleBall_ ? CameraState::Spectate : CameraState::ThrowToss, false);
  if (lobThrow_ && slowMotionHitCamRequired_ &&
      glm::distance(Position(), throwDestination_) < kSlowMotionRange) {
    slowMotionHitCamRequired_ = false;
    if (camera)
      camera->ChangeState(CameraState::SlowMotionHit, false);
    Notifications().slowMotionHit.Emit(*this);
    World().Clock().SetTimeScale(kSlowMotionScale);
    slowMotionActive_ = true;
    // 0.75 s of game time is 3 s of real time at a quarter of normal speed.
    StartRoutine(engine::Delay::Make(kSlowMotionSeconds, [this] { EndSlowMotion(); }));
  }
}

void Ball::EndSlowMotion() {
  slowMotionActive_ = false;
  World().Clock().SetTimeScale(1.0f);
}

void Ball::StartMoving(double now) {
  isMoving_ = true;
  movingSince_ = now;
}

void Ball::DetectStop() {
  if (!isMoving_)
    return;
  engine::Rigidbody* body = Body();
  if (body && World().Clock().GameTime() - movingSince_ > kMaxMovingSeconds && !body->IsKinematic()) {
    engine::Log::Warning("Ball '" + Object().Name() + "' was still moving " +
                         std::to_string(static_cast<int>(kMaxMovingSeconds)) +
                         " s after the throw; it is stopped where it is.");
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetDrag(0.0f);
    // Game seconds start again, so the stopped check below runs once the ball is still.
    movingSince_ = World().Clock().GameTime();
  }
  // Off the playground altogether: held where it is, and so out of play.
  if (!PlayGround::IsInsideWholePlayground(*this))
    Freeze(true);
  Ball* last = Last();
  // Everything else waits for the thrown ball.
  if (last != this && last && last->IsMoving())
    return;
  if (body && glm::length(body->Velocity()) > kStopSpeed)
    return;
  // Ends the braking of a backspin ball.
  if (last == this && body)
    body->SetDrag(0.0f);
  isMoving_ = false;
  StartRoutine(engine::Delay::Make(kStoppedCheckDelay, [this] { StoppedCheck(); }));
}

void Ball::StoppedCheck() {
  RoundState& state = State();
  // The ball just thrown (unless a lob already touched down) saves where it rests and scores.
  if (initialPosition_ == glm::vec3(0.0f)) {
    initialPosition_ = Position();
    CollectPoints();
  }
  // A later ball's check goes on. The little ball counts too: the rules must not be applied
  // while it still rolls.
  if (std::any_of(state.playBalls.begin(), state.playBalls.end(),
                  [](const Ball* b) { return b->IsMoving(); }))
    return;
  if (const Ball* little = LittleBall(); little && little->IsMoving())
    return;
  // An earlier check has already ended this throw.
  if (!state.movingStopped)
    return;
  Ball* last = Last();
  if (last && last->LobThrow()) {
    for (const Ball* ball : state.playBalls) {
      if (ball->Owner() == last->Owner())
        continue;
      // From the touch-down point to where the ball rested before the throw.
      const float d = glm::distance(last->initialPosition_, ball->initialPosition_);
      if (d < kLobHitRange && ball->MovedDistance() > kLobMovedTolerance &&
          (last->lobThrowHitDistance_ == 0.0f || last->lobThrowHitDistance_ > d)) {
        last->lobThrowHitDistance_ = d;
      }
    }
    last->CollectPoints();
  }
  // Cleared before it runs: the turn flow it calls may already prepare the next throw.
  std::function<void()> stopped = std::move(state.movingStopped);
  state.movingStopped = nullptr;
  stopped();
}

void Ball::CollectPoints() {
  // The owner's device collects them: here when the ball is the local side's. Otherwise the host
  // sends the call to every device, and the one whose side owns the ball collects. Without a
  // running host (a bare court) the other side's points are the computer's, which collects none.
  if (IsMyBall()) {
    InternalCollectPoints();
    return;
  }
  if (const engine::NetworkManager* manager = Manager(); manager && manager->IsServer())
    SendRpc(kRpcCollectPoints);
}

void Ball::InternalCollectPoints() {
  if (isLittleBall_ || !IsMyBall())
    return;
  float d = 0.0f;
  if (lobThrow_) {
    d = lobThrowHitDistance_;
    if (d <= 0.0f)
      return;
  } else {
    const Ball* little = LittleBall();
    if (!little)
      return;
    d = glm::distance(Position(), little->Position());
  }
  if (d > 0.0f && d < kCelebrateDistance)
    Notifications().celebrate.Emit(*this);
  ScoreManager::Add(ScoreManager::ThrowPoints(d));
}

void Ball::ResetPosition() {
  InternalResetPosition();
  Mirror(kRpcResetPosition);
}

void Ball::InternalResetPosition() {
  if (engine::Rigidbody* body = Body()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetPosition(initialPosition_);
  } else {
    Object().SetPosition(initialPosition_);
  }
  isOut_ = false;
}

void Ball::UpdatePosition() {
  InternalUpdatePosition();
  Mirror(kRpcUpdatePosition);
}

void Ball::InternalUpdatePosition() {
  initialPosition_ = Position();
}

void Ball::Hide() {
  InternalHide();
  Mirror(kRpcHide);
}

void Ball::InternalHide() {
  Notifications().lobValidLine.Emit(*this, false);
  std::erase(State().playBalls, this);
  Freeze(true);
  if (engine::Rigidbody* body = Body()) {
    body->SetPosition(StandPosition());
  } else {
    Object().SetPosition(StandPosition());
  }
}

void Ball::SetDrawLobValidLine(bool draw) {
  // The synchronised value's change hook runs here on the host, and on the other device when the
  // change arrives.
  drawLobValidLine_.Set(draw);
  OnDrawLobValidLine(draw);
}

void Ball::OnDrawLobValidLine(bool draw) {
  // The layer has stored the value when a change arrives; setting it again marks nothing there.
  drawLobValidLine_.Set(draw);
  Notifications().lobValidLine.Emit(*this, draw);
}

}  // namespace bocce
