/*
 * Maps the store's views to animator states and back by their shared names, and publishes the live
 * controller from Awake to OnDestroy.
 */
#include "scenes/store/CameraStoreStateController.h"

#include "engine/camera/Animator.h"

namespace bocce {
namespace {

CameraStoreStateController*& Current() {
  static CameraStoreStateController* instance = nullptr;
  return instance;
}

}  // namespace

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
  return Current();
}

void CameraStoreStateController::Awake() {
  Current() = this;
}

void CameraStoreStateController::OnDestroy() {
  // Clears the pointer only while it is still this controller's: if another one has woken in the
  // meantime, that one stays published.
  if (Current() == this)
    Current() = nullptr;
}

void CameraStoreStateController::ChangeState(State state) {
  engine::Animator* a = animator.Get();
  // Asking for the view already shown changes nothing, so its clip does not start over.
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
  return State::Look;
}

}  // namespace bocce
