#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "scenes/store/CameraStoreStateController.h"

namespace engine {
class Button;
class MeshRenderer;
class Selectable;
class Toggle;
}  // namespace engine

namespace bocce {

class Ball;
class HandPoint;
class PanelMessageTutorial;

// The tutorial's script, one in "BocceScene" (the play part, during the first round of the
// tutorial match) and one in "StoreScene" (the store part, a guided purchase); outside tutorial
// mode it does nothing. Each step reports itself to analytics, locks the controls the step does
// not need, points at one control with a hand and shows its panel; "Next" unlocks what the step
// needs and starts the step's wait, whose result picks the next step or repeats this one.
//
// The script keeps no position of its own: it is where the panel that shows, or the wait that
// runs, is. Waits count wall-clock seconds (the runtime's real time), so slow motion does not
// stretch them. Locked controls stay locked even when the match's turn flow makes them pressable
// again (the throw button when a ball comes up, the perks when they are refreshed): the script
// takes the lock back every frame after the frame's updates, before anything is drawn or tapped.
class TutorialSceneUI : public engine::Component {
 public:
  enum class TutorialStep : std::int32_t {
    ShowAimOption = 0,
    HowToAim = 1,
    HowToAim2D = 2,
    HowToThrow = 3,
    TryPerkFocus = 4,
    TryPerkSteady = 5,
    HowToThrowToss = 6,
    SwitchToLob = 7,
    PerkBackspin = 8,
    HowToThrowLob = 9,
    QuickRules = 10,
    EndOfPlayTutorial = 11,
    SelectBallsBox = 12,
    ClickCheckout = 13,
    ClickPurchase = 14,
    YouBoughtBalls = 15,
    EarnCoinsByWatchingAds = 16,
    EndOfStoreTutorial = 17,
  };
  static constexpr int kStepCount = 18;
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

  // Set by the scene's builder: the highlights of where the little ball and a ball may rest
  // (match), and the store's controls and hands (store).
  engine::Ref<engine::MeshRenderer> littleBallLegalbounds;
  engine::Ref<engine::MeshRenderer> ballLegalbounds;
  engine::Ref<engine::Button> buttonBack;
  engine::Ref<engine::Button> buttonCheckout;
  engine::Ref<engine::Button> buttonPurchase;
  engine::Ref<engine::Button> buttonEarnCoins;
  engine::Ref<engine::Button> buttonMainMenu;
  engine::Ref<HandPoint> handPointCheckout;
  engine::Ref<HandPoint> handPointPurchase;
  engine::Ref<HandPoint> handPointEarnCoins;

  void Start() override;
  void LateUpdate() override;

  void StartTutorial();

  // The steps.
  void TutorialShowAimOption();
  void TutorialHowToAim();
  void TutorialHowToAim2D();
  void TutorialHowToThrow();
  void TutorialTryPerkFocus();
  void TutorialTryPerkSteady();
  void TutorialHowToThrowToss();
  void TutorialSwitchToLob();
  void TutorialPerkBackspin();
  void TutorialHowToThrowLob();
  void TutorialQuickRules();
  void TutorialEndOfPlayTutorial();
  void TutorialSelectBallsBox();
  void TutorialClickCheckout();
  void TutorialClickPurchase();
  void TutorialYouBoughtBalls();
  void TutorialEarnCoinsByWatchingAds();
  void TutorialEndOfTutorial();

  void DisableButtons();
  void ShowLegalBounds(bool isLittleball);
  void HideLegalBounds();

  // The waits; each ends by calling `finished` once (true: done, false: timed out).
  using Finished = std::function<void(bool)>;
  engine::Routine WaitForSwitchOfToggle(engine::Ref<engine::Toggle> toggle, Finished finished);
  engine::Routine WaitForAimToBeMoved(Finished finished);
  engine::Routine WaitForNextBall(engine::Ref<Ball> ball, Finished finished);
  engine::Routine WaitForCameraState(CameraStoreStateController::State state, Finished finished);

 private:
  using StepFn = void (TutorialSceneUI::*)();

  void BeginStep(TutorialStep step);
  void ShowPanel(TutorialStep step, std::function<void()> closed);
  void StartWait(engine::Routine wait);
  // Runs `success` or `failure` on this script, if it still exists, by the wait's result.
  Finished Then(StepFn success, StepFn failure);
  std::function<void()> Run(StepFn step);
  void Lock(engine::Selectable* control);
  void Unlock(engine::Selectable* control);
  void ShowClicking(const engine::Ref<HandPoint>& hand);
  void UnlockThrowKindAndRefreshPerks(bool switchToToss);
  void EndPlayPart();
  double Now() const;

  bool gamePlayTutorial_ = false;
  std::array<engine::Ref<PanelMessageTutorial>, kStepCount> panels_;
  engine::Ref<HandPoint> handPoint2DAim, handPointAim, handPointFocusAim, handPointSteadyAim, handPointBackSpin,
      handPointToss, handPointLob, handPointThrow;
  std::vector<engine::Ref<engine::Selectable>> locked_;
  engine::RoutineHandle legalBoundsRoutine_;
  bool legalBoundsPulsed_ = false;
  engine::RoutineHandle wait_;
};

}  // namespace bocce
