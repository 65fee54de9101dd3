#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "scenes/shared/SceneController.h"
#include "scenes/store/CameraStoreStateController.h"
#include "scenes/tutorial/TutorialStep.h"
#include "scenes/tutorial/TutorialSteps.h"

namespace engine {
class Button;
class MeshRenderer;
class Selectable;
class Toggle;
}  // namespace engine

namespace bocce {

class Ball;
class ButtonEarnCoins;
class HUD;
class HandPoint;
class PanelMessageTutorial;

// The tutorial's script, one in "BocceScene" (the play part, during the first round of the
// tutorial match) and one in "StoreScene" (the store part, a guided purchase); outside tutorial
// mode it does nothing. The tutorial's builder tells it which part it runs and hands it every
// panel and hand it made. The steps are the rows of TutorialSteps: each reports itself to
// analytics, locks the controls the step does not need, points at one control with a hand and
// shows its panel; "Next" unlocks what the step needs and starts the step's wait, whose result
// picks the next step or repeats this one.
//
// The script keeps no position of its own: it is where the panel that shows, or the wait that
// runs, is. Waits count wall-clock seconds (the runtime's real time), so slow motion does not
// stretch them. Locked controls stay locked even when the match's turn flow makes them pressable
// again (the throw button when a ball comes up, the perks when they are refreshed): the script
// takes the lock back every frame after the frame's updates, before anything is drawn or tapped.
class TutorialSceneUI : public SceneController {
 public:
  using TutorialStep = bocce::TutorialStep;
  using Part = TutorialSteps::Part;
  using Hand = TutorialSteps::Hand;
  static constexpr int kStepCount = TutorialSteps::kCount;
  // The step's name as its panel and its texts are named ("PanelMessage" + name).
  static std::string StepName(TutorialStep step);
  static constexpr const char* kTutorialObjects = "TutorialObjects";
  static constexpr const char* kTutorialObjectsRaycastIgnored = "TutorialObjectsRaycastIgnored";
  static constexpr const char* kHandPoint = "HandPoint";
  static constexpr const char* kHandPointAim = "HandPointAim";

  // The scene has come in and the match's intro is over before the first panel.
  static constexpr float kStartDelaySeconds = 2.0f;
  // A toggle switch counts this long after the last switch away; without one the step repeats.
  static constexpr double kToggleSettleSeconds = 2.0;
  static constexpr double kToggleTimeoutSeconds = 10.0;
  static constexpr double kAimSettleSeconds = 2.0;
  static constexpr double kAimTimeoutSeconds = 5.0;
  // A ball held on the throwing spot this long repeats the step.
  static constexpr double kNextBallTimeoutSeconds = 15.0;
  static constexpr double kCameraTimeoutSeconds = 10.0;
  // The reward for the first completion of the play part.
  static constexpr int kCompletionCoins = 10;
  // The legal-bounds pulse: one second each way between clear and 70 % green.
  static constexpr float kLegalBoundsFadeSeconds = 1.0f;

  // Set by the tutorial's builder, before Built().
  Part part = Part::Play;
  // Each step's panel, by step; the other part's steps have none.
  std::array<engine::Ref<PanelMessageTutorial>, kStepCount> panels;
  // Each hand, by Hand; the other part's hands are null.
  std::array<engine::Ref<HandPoint>, TutorialSteps::kHandCount> hands;
  // The play part: the match's HUD (its controls), and the highlights of where the little ball
  // and a ball may rest.
  engine::Ref<HUD> hud;
  engine::Ref<engine::MeshRenderer> littleBallLegalbounds;
  engine::Ref<engine::MeshRenderer> ballLegalbounds;
  // The store part: the store's camera and controls.
  engine::Ref<CameraStoreStateController> camera;
  engine::Ref<engine::Button> buttonBack;
  engine::Ref<engine::Button> buttonCheckout;
  engine::Ref<engine::Button> buttonPurchase;
  engine::Ref<engine::Button> buttonEarnCoins;
  engine::Ref<ButtonEarnCoins> earnCoins;
  engine::Ref<engine::Button> buttonMainMenu;

  void LateUpdate() override;

  void StartTutorial();
  // Plays one row of TutorialSteps from its start.
  void RunStep(TutorialStep step);

  void DisableButtons();
  void ShowLegalBounds(bool isLittleball);
  void HideLegalBounds();

  // The waits; each ends by calling `finished` once (true: done, false: timed out).
  using Finished = std::function<void(bool)>;
  engine::Routine WaitForSwitchOfToggle(engine::Ref<engine::Toggle> toggle, Finished finished);
  engine::Routine WaitForAimToBeMoved(Finished finished);
  engine::Routine WaitForNextBall(engine::Ref<Ball> ball, Finished finished);
  engine::Routine WaitForCameraState(CameraStoreStateController::State state, Finished finished);

 protected:
  void OnShown() override;

 private:
  using Row = TutorialSteps::Row;
  using Control = TutorialSteps::Control;

  void BeginStep(TutorialStep step);
  void ShowLead(const Row& row);
  void Point(Hand hand, TutorialSteps::Pointing pointing);
  void ShowPanel(TutorialStep step, std::function<void()> closed);
  void OnPanelClosed(const Row& row);
  void StartWaitOf(const Row& row);
  void WaitForAdvertisement(const Row& row);
  void StartWait(engine::Routine wait);
  // Runs the row's result on this script, if it still exists.
  Finished Then(const Row& row);
  void OnWaitOver(const Row& row, bool done);
  void GoOn(const std::optional<TutorialStep>& next);
  void End(TutorialSteps::Ending ending);
  bool ShownSetCanBeBought() const;
  engine::Selectable* ControlOf(Control control) const;
  engine::Toggle* ToggleOf(Control control) const;
  void Lock(engine::Selectable* control);
  void Unlock(engine::Selectable* control);
  void UnlockControl(Control control);
  void UnlockThrowKindAndRefreshPerks(bool switchToToss);
  void EndPlayPart();
  void EndStorePart();
  double Now() const;

  std::vector<engine::Ref<engine::Selectable>> locked_;
  engine::RoutineHandle legalBoundsRoutine_;
  bool legalBoundsPulsed_ = false;
  engine::RoutineHandle wait_;
  // The coins button's AdFinished connection while the script waits for an advertisement.
  std::uint64_t adFinished_ = 0;
};

}  // namespace bocce
