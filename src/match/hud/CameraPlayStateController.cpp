#include "match/hud/CameraPlayStateController.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/InstanceSlot.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "match/Ball.h"
#include "match/PlayGround.h"
#include "match/Showmap.h"
#include "match/hud/HUD.h"

namespace bocce {
namespace {

using Target = engine::TargetGroup::Target;
using State = CameraPlayStateController::State;

constexpr std::array<State, 5> kStates = {State::Showmap, State::Throw, State::ThrowToss, State::Spectate,
                                          State::SlowMotionHit};

// Weights and radii (metres) of the framing. A weight of 0 keeps a target in the group but out
// of the framing.
constexpr float kLeftOut = 0.0f;
constexpr float kBallRadius = 0.1f;
// Aiming: the ball in hand, with room around it for the thrower's view, and a hint of the little
// ball so that the view leans towards the target.
constexpr float kAimCurrentWeight = 30.0f;
constexpr float kAimCurrentRadius = 2.0f;
constexpr float kAimLittleBallWeight = 1.0f;
// Spectating: mostly the little ball, the balls around it, and barely the ball in flight.
constexpr float kSpectateCurrentWeight = 1.0f;
constexpr float kSpectateOtherWeight = 10.0f;
constexpr float kSpectateLittleBallWeight = 30.0f;
// The little ball in flight weighs as little as a thrown ball; the marker shows where it goes.
constexpr float kSpectateThrownLittleBallWeight = 1.0f;
constexpr float kSpectateMarkerWeight = 30.0f;
// Slow motion: the lob, and the ball it is about to hit.
constexpr float kSlowMotionHitBallWeight = 1.0f;
constexpr float kSlowMotionLastWeight = 5.0f;
// Chase: the thrown ball and the little ball it goes for.
constexpr float kChaseWeight = 1.0f;
constexpr float kChaseLittleBallRadius = 0.05f;
// Window view distances, metres.
constexpr float kWindowLittleBallDistance = 8.0f;
constexpr float kWindowLobDistance = 3.0f;
constexpr float kWindowTossDistance = 4.0f;

engine::SceneObject* ObjectOf(Ball* ball) {
  return ball ? &ball->Object() : nullptr;
}

engine::SceneObject* AimMarker() {
  PlayGround* ground = PlayGround::Instance();
  return ground ? ground->aiminator.Get() : nullptr;
}

void Fill(const engine::Ref<engine::TargetGroup>& group, std::vector<Target> targets) {
  if (engine::TargetGroup* g = group.Get())
    g->SetTargets(std::move(targets));
}

}  // namespace

CameraPlayStateController* CameraPlayStateController::Instance() {
  return engine::InstanceSlot<CameraPlayStateController>::Get();
}

std::string_view CameraPlayStateController::StateName(State state) {
  switch (state) {
    case State::Showmap:
      return "Showmap";
    case State::Throw:
      return "Throw";
    case State::ThrowToss:
      return "ThrowToss";
    case State::Spectate:
      return "Spectate";
    case State::SlowMotionHit:
      return "SlowMotionHit";
  }
  return {};
}

void CameraPlayStateController::ChangeState(State state, bool forceChange) {
  const std::string name(StateName(state));
  if (name.empty())
    return;
  engine::CameraStateDriver* driver = animator.Get();
  if (!forceChange && driver && driver->CurrentState() == name)
    return;
  FillAimAndSpectateGroups(state);
  FillSlowMotionGroup();
  FillThrowTossGroup();
  if (state == State::Showmap)
    ConnectShowmapCamera();
  if (driver)
    driver->ChangeState(name, true);
}

CameraPlayStateController::State CameraPlayStateController::CameraState() const {
  const engine::CameraStateDriver* driver = animator.Get();
  if (!driver)
    return State::Showmap;
  for (State state : kStates) {
    if (driver->CurrentState() == StateName(state))
      return state;
  }
  return State::Showmap;
}

void CameraPlayStateController::SetThrowType(bool isLittleBall, bool lobThrow) {
  engine::VirtualCamera* camera = cameraWindow.Get();
  if (!camera)
    return;
  const float distance = isLittleBall ? kWindowLittleBallDistance
                         : lobThrow   ? kWindowLobDistance
                                      : kWindowTossDistance;
  camera->SetDistanceRange(distance, distance);
}

bool CameraPlayStateController::IsLobOn() const {
  if (isLobOn_)
    return isLobOn_();
  HUD* hud = HUD::Instance();
  const engine::Toggle* lob = hud ? hud->ToggleLob() : nullptr;
  return lob && lob->IsOn();
}

void CameraPlayStateController::FillAimAndSpectateGroups(State state) {
  Ball* little = Ball::LittleBall();
  if (!little)
    return;
  Ball* last = Ball::Last();
  const bool littleBallThrown = little == last;
  const bool aiming = state == State::Throw;
  std::vector<Target> aim;
  std::vector<Target> spectate;
  for (Ball* ball : Ball::PlayBalls()) {
    const bool current = ball == last;
    aim.push_back(
        {ObjectOf(ball), current ? kAimCurrentWeight : kLeftOut, current ? kAimCurrentRadius : kBallRadius});
    const float spectateWeight = aiming ? kLeftOut : current ? kSpectateCurrentWeight : kSpectateOtherWeight;
    spectate.push_back({ObjectOf(ball), spectateWeight, kBallRadius});
  }
  aim.push_back({ObjectOf(little), kAimLittleBallWeight, kBallRadius});
  const float littleWeight = aiming             ? kLeftOut
                             : littleBallThrown ? kSpectateThrownLittleBallWeight
                                                : kSpectateLittleBallWeight;
  spectate.push_back({ObjectOf(little), littleWeight, kBallRadius});
  engine::SceneObject* marker = AimMarker();
  aim.push_back({marker, kLeftOut, kBallRadius});
  spectate.push_back({marker, aiming || littleBallThrown ? kSpectateMarkerWeight : kLeftOut, kBallRadius});
  Fill(ballGroupThrow, std::move(aim));
  Fill(ballGroupSpectate, std::move(spectate));
  if (aiming)
    SetThrowType(littleBallThrown, !littleBallThrown && IsLobOn());
}

void CameraPlayStateController::FillSlowMotionGroup() {
  Ball* last = Ball::Last();
  Ball* hit = Ball::SlowMotionHittedBall();
  if (!last || !hit || last == Ball::LittleBall())
    return;
  Fill(ballGroupSlowMotionHit, {{ObjectOf(hit), kSlowMotionHitBallWeight, kBallRadius},
                                {ObjectOf(last), kSlowMotionLastWeight, kBallRadius}});
}

void CameraPlayStateController::FillThrowTossGroup() {
  Ball* little = Ball::LittleBall();
  Ball* last = Ball::Last();
  if (!little || !last || little == last)
    return;
  if (engine::VirtualCamera* chase = cameraThrowToss.Get())
    chase->SetFollow(ObjectOf(last));
  Fill(ballGroupThrowToss, {{ObjectOf(little), kChaseWeight, kChaseLittleBallRadius},
                            {ObjectOf(last), kChaseWeight, kBallRadius}});
}

void CameraPlayStateController::ConnectShowmapCamera() {
  engine::CameraStateDriver* driver = animator.Get();
  const std::string name(StateName(State::Showmap));
  if (!driver || driver->StateCamera(name))
    return;
  engine::SceneObject* object = World().Find(Showmap::kCameraName);
  engine::VirtualCamera* camera = object ? object->GetComponent<engine::VirtualCamera>() : nullptr;
  if (!camera)
    return;
  driver->AddState(name, camera);
  // Already in the state without a camera: show the fly-over now rather than at the next request.
  if (driver->IsInState(name))
    driver->ChangeState(name, true);
}

void CameraPlayStateController::Awake() {
  engine::InstanceSlot<CameraPlayStateController>::Publish(*this);
}

void CameraPlayStateController::Start() {
  ConnectShowmapCamera();
}

void CameraPlayStateController::Update() {
  // Waits for the map while the fly-over is asked for; once connected, the lookup returns at once.
  if (animator && animator->IsInState(std::string(StateName(State::Showmap))))
    ConnectShowmapCamera();
}

void CameraPlayStateController::OnDestroy() {
  engine::InstanceSlot<CameraPlayStateController>::Withdraw(*this);
}

}  // namespace bocce
