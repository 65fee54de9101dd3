/*
 * Translates between the view enum and the animator's state names in both directions. The animator
 * alone holds the current view, so no second copy here can drift from it.
 */
#include "scenes/store/CameraStoreStateController.h"

#include "engine/camera/Animator.h"
#include "engine/core/InstanceSlot.h"

namespace bocce {

const char* CameraStoreStateController::Name(State state) {
  switch (state) {
    case State::Look:
      return "Look";
    case State::ShowBalls:
      return "ShowBalls";
    case State::Purchase:
      return "Purchase";
  }
  return "Look";
}

CameraStoreStateController* CameraStoreStateController::Instance() {
  return engine::InstanceSlot<CameraStoreStateController>::Get();
}

void CameraStoreStateController::Awake() {
  engine::InstanceSlot<CameraStoreStateController>::Publish(*this);
}

void CameraStoreStateController::OnDestroy() {
  engine::InstanceSlot<CameraStoreStateController>::Withdraw(*this);
}

void CameraStoreStateController::ChangeState(State state) {
  engine::Animator* a = animator.Get();
  // A repeated request for the current view is dropped; playing its clip again would throw the
  // camera back to the clip's first pose.
  if (!a || a->IsInState(Name(state)))
    return;
  a->Play(Name(state));
}

CameraStoreStateController::State CameraStoreStateController::CameraState() const {
  const engine::Animator* a = animator.Get();
  if (!a)
    return State::Look;
  for (State s : {State::Look, State::ShowBalls, State::Purchase})
    if (a->IsInState(Name(s)))
      return s;
  // A missing animator or an unknown state counts as Look.
  return State::Look;
}

}  // namespace bocce
