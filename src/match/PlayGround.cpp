/*
 * Answers where a point lies on the court and turns the player's chosen point into the point a
 * throw really goes to. The bounds checks are static and need no scene; the aim methods run once
 * per frame on the scene's instance. Each aim frame computes AimParameters from the current ball's
 * set, moves a circle or a marker by them, stores the outcome in aimPosition_ and emits AimShown.
 * The swapped-ends flag is static, so it outlives the scene that is rebuilt for each round.
 */
#include "match/PlayGround.h"

#include <algorithm>
#include <glm/common.hpp>

#include "economy/BallCharacteristics.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "match/AimSweep.h"
#include "match/Ball.h"

namespace bocce {
namespace {

bool& SidesFlippedSlot() {
  static bool flipped = false;
  return flipped;
}

// The second marker's (and, in the first phase, the first marker's) reduced size.
constexpr float kSmallMarkerScale = 0.5f;

void SetScale(const engine::Ref<engine::SceneObject>& object, float scale) {
  if (object)
    object->SetLocalScale(glm::vec3(scale));
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object)
    object->SetActive(active);
}

}  // namespace

PlayGround* PlayGround::Instance() {
  return engine::InstanceSlot<PlayGround>::Get();
}

bool PlayGround::SidesFlipped() {
  return SidesFlippedSlot();
}

void PlayGround::FlipSides() {
  SidesFlippedSlot() = !SidesFlippedSlot();
}

bool PlayGround::IsInLegalBounds(const Ball& ball) {
  return IsInLegalBounds(ball.Position(), ball.IsLittleBall());
}

bool PlayGround::IsInLegalBounds(const glm::vec3& position, bool littleBall) {
  return (littleBall ? kLittleBallLegalBounds : kLegalBounds).Contains(position);
}

bool PlayGround::IsInThrowingBounds(const glm::vec3& position) {
  return kThrowingBounds.Contains(position);
}

bool PlayGround::IsInsideWholePlayground(const Ball& ball) {
  return IsInsideWholePlayground(ball.Position());
}

bool PlayGround::IsInsideWholePlayground(const glm::vec3& position) {
  return kWholePlayground.Contains(position);
}

// Each axis is clamped by itself, so (6, 0, 3) becomes (5, 0, -1.25).
glm::vec3 PlayGround::FixAimPosition(const glm::vec3& position) {
  return glm::clamp(position, kAimBounds.min, kAimBounds.max);
}

void PlayGround::Start() {
  engine::InstanceSlot<PlayGround>::Publish(*this);
}

void PlayGround::OnDestroy() {
  engine::InstanceSlot<PlayGround>::Withdraw(*this);
}

void PlayGround::InitAim() {
  if (aim2D) {
    const glm::vec3 centre = aim2D->Position();
    if (aim2DBall1)
      aim2DBall1->SetPosition(centre);
    if (aim2DBall2)
      aim2DBall2->SetPosition(centre);
  }
  SetActive(aim2DBall2, false);
}

void PlayGround::HideAim() {
  AimHidden.Emit();
  SetActive(aim2D, false);
}

AimParameters PlayGround::ParametersFor(const glm::vec3& forcePosition, bool lobThrow, bool focusAim,
                                        bool steadyAim) const {
  // The current ball's set; with none yet (no set chosen), the aim has no error and no motion.
  const Ball* ball = Ball::Last();
  const BallCharacteristics* set = ball ? ball->Characteristics() : nullptr;
  if (!set)
    return AimParameters{};
  return AimParameters::Compute(*set, forcePosition, lobThrow, focusAim, steadyAim);
}

// The source, when set, wins over the remembered aim. Show3DAim must ask before it calls Shown,
// because Shown overwrites lastShownAim_ with this frame's aim and the reflection would then
// cancel out.
glm::vec3 PlayGround::CirclePosition(const glm::vec3& fallback) const {
  if (aimCirclePosition_)
    return aimCirclePosition_();
  return aimShownBefore_ ? lastShownAim_ : fallback;
}

void PlayGround::Shown(bool lobThrow, const glm::vec3& ballPosition, const glm::vec3& forcePosition,
                       const glm::vec3& aim, float r) {
  lastShownAim_ = aim;
  aimShownBefore_ = true;
  AimShown.Emit(lobThrow, ballPosition, forcePosition, aim, r);
}

void PlayGround::Show3DAim(const glm::vec3& ballPosition, const glm::vec3& forcePosition, bool lobThrow,
                           bool focusAim, bool steadyAim) {
  SetActive(aim2D, false);
  lastParameters_ = ParametersFor(forcePosition, lobThrow, focusAim, steadyAim);
  const float r = lastParameters_.radius;
  // The conditional yields a temporary, and binding it to a const reference keeps it alive until
  // the method ends.
  const AimWander::UnitCircleDraw& draw =
      draw_ ? draw_ : AimWander::UnitCircleDraw(&engine::Random::InsideUnitCircle);
  const glm::vec3 aim =
      wander_.Step(forcePosition, r, lastParameters_.SweepSeconds(), World().Clock().DeltaTime(), draw);
  // Reflected about where the circle stood before this frame.
  const glm::vec3 c = CirclePosition(aim);
  // This is 2c - aim: with the circle at x = 1.0 and the new aim at x = 1.2, the throw goes to x =
  // 0.8. On a first frame without a position source c equals aim, and the point stays unchanged.
  // AimShown still carries the unreflected aim.
  aimPosition_ = aim + 2.0f * (c - aim);
  Shown(lobThrow, ballPosition, forcePosition, aim, r);
}

void PlayGround::Show2DAim(const glm::vec3& ballPosition, const glm::vec3& forcePosition, bool aim2DSecond,
                           bool lobThrow, bool focusAim, bool steadyAim) {
  SetActive(aim2D, true);
  lastParameters_ = ParametersFor(forcePosition, lobThrow, focusAim, steadyAim);
  const float r = lastParameters_.radius;

  // First phase: the first marker at full size sweeps across; second phase: the second marker,
  // now shown at full size, sweeps along while the first holds its place at half size.
  SetScale(aim2DBall1, aim2DSecond ? kSmallMarkerScale : 1.0f);
  SetScale(aim2DBall2, aim2DSecond ? 1.0f : kSmallMarkerScale);
  SetActive(aim2DBall2, aim2DSecond);
  const engine::Ref<engine::SceneObject>& moving = aim2DSecond ? aim2DBall2 : aim2DBall1;
  const engine::Ref<engine::SceneObject>& from = aim2DSecond ? aim2DTop : aim2DLeft;
  const engine::Ref<engine::SceneObject>& to = aim2DSecond ? aim2DBottom : aim2DRight;

  const float t = AimSweep::Phase(World().Clock().GameTime(), lastParameters_.SweepSeconds());
  // A drag freezes both the marker and aimPosition_, so the throw point stays where it was until
  // the pointer is released.
  const bool dragging = Dragging();
  // The marker is moved before u and v are read from the marker positions below, so the aim
  // belongs to this frame's picture. In the second phase the first marker is no longer moved and
  // its u stays as the player stopped it.
  if (!dragging && moving && from && to) {
    const glm::vec3 a = from->Position();
    const glm::vec3 b = to->Position();
    moving->SetPosition(a + (b - a) * t);
  }
  // A marker or path end the scene did not provide reads as the middle: no error on that axis.
  const float u =
      (aim2DBall1 && aim2DLeft && aim2DRight)
          ? AimSweep::InverseLerp(aim2DLeft->Position().x, aim2DRight->Position().x, aim2DBall1->Position().x)
          : 0.5f;
  const float v =
      (aim2DBall2 && aim2DTop && aim2DBottom)
          ? AimSweep::InverseLerp(aim2DTop->Position().y, aim2DBottom->Position().y, aim2DBall2->Position().y)
          : 0.5f;
  if (!dragging)
    aimPosition_ = AimSweep::AimFrom(forcePosition, r, u, v);
  Shown(lobThrow, ballPosition, forcePosition, aimPosition_, r);
}

}  // namespace bocce
