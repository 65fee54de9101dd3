#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "engine/camera/CameraStateDriver.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace bocce {

// Chooses which camera set-up of the match scene is live and what the cameras look at.
//
// The state machine (`animator`) maps each state to its virtual camera and blends between them;
// this component only switches it by name and, on each switch, refills the target groups with the
// balls on the court and the aim marker. Ball, turn flow and match set-up call ChangeState; the
// HUD's lob toggle calls SetThrowType.
//
// Target groups that frame the court (aiming and spectator groups) always hold, in this order:
// every ball in play, then the little ball, then the aim marker. Without an aim marker its entry
// is kept with no object, so the layout stays the same and the framing leaves it out.
class CameraPlayStateController : public engine::Component {
 public:
  // The value names are the state machine's state names.
  enum class State { Showmap = 0, Throw = 1, ThrowToss = 2, Spectate = 3, SlowMotionHit = 4 };

  // The controller of the current match scene; null when there is none.
  static CameraPlayStateController* Instance();
  // The state machine's name for the state; empty for a value outside the enumeration.
  static std::string_view StateName(State state);

  // Without `forceChange`, a request for the state the machine is already in does nothing.
  // Otherwise the groups are refilled and the state starts from its beginning.
  void ChangeState(State state, bool forceChange);
  // The state the machine is in; Showmap when its state is none of the five.
  State CameraState() const;
  // The window view's distance from its targets, in metres: 8 for the little ball, else 3 for a
  // lob and 4 for a toss.
  void SetThrowType(bool isLittleBall, bool lobThrow);

  // Replaces where the lob toggle is read when an aiming view is set up (the HUD's lob toggle;
  // off without a HUD or toggle). An empty function goes back to the HUD.
  void SetLobToggleQuery(std::function<bool()> isLobOn) { isLobOn_ = std::move(isLobOn); }

  engine::Ref<engine::CameraStateDriver> animator;
  engine::Ref<engine::VirtualCamera> cameraWindow;
  engine::Ref<engine::VirtualCamera> cameraThrowToss;
  engine::Ref<engine::TargetGroup> ballGroupThrow;
  engine::Ref<engine::TargetGroup> ballGroupThrowToss;
  engine::Ref<engine::TargetGroup> ballGroupSpectate;
  engine::Ref<engine::TargetGroup> ballGroupSlowMotionHit;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FillAimAndSpectateGroups(State state);
  void FillSlowMotionGroup();
  void FillThrowTossGroup();
  // The map's fly-over camera appears after the scene is built: it is looked up by name and put
  // into the Showmap state whenever the state has no live camera.
  void ConnectShowmapCamera();
  bool IsLobOn() const;

  std::function<bool()> isLobOn_;
};

}  // namespace bocce
