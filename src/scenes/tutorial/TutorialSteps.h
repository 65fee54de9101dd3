#pragma once

#include <cstdint>
#include <optional>

#include "scenes/store/CameraStoreStateController.h"
#include "scenes/tutorial/TutorialStep.h"

namespace bocce {

// The tutorial's script as one table: for each step, what it shows, what it unlocks when its
// panel is closed, what it then waits for, and where it goes on the wait's result. The script
// (TutorialSceneUI) plays a row in this order:
//   1. the step is reported and every control of its part is locked, every hand hidden;
//   2. the lead shows (a green area, the aim's circle), then the hand points;
//   3. the panel shows; when the player presses "Next", the step's controls are unlocked in the
//      order of Control, the throw kind and the perks are refreshed, a hand that points after
//      the panel points, and the wait starts;
//   4. the wait's result picks the next step: `onSuccess` or `onFailure` (mostly the same step
//      again). A step without a wait goes on to `onSuccess` at once; a step with neither a wait
//      nor a next step leaves the rest to the player, or ends its part.
class TutorialSteps {
 public:
  static constexpr int kCount = 18;

  enum class Part : std::int32_t { Play, Store };
  // The hands the tutorial's builder makes, one per control a step may point at, and the one
  // that shows the drag of the aim.
  enum class Hand : std::int32_t {
    None = -1,
    Aim2D,
    Aim,
    FocusAim,
    SteadyAim,
    BackSpin,
    Toss,
    Lob,
    Throw,
    Checkout,
    Purchase,
    EarnCoins,
  };
  static constexpr int kHandCount = 11;
  enum class Pointing : std::int32_t { None, Clicking, Aiming, Still, ClickingAfterPanel };
  // The controls the script locks and unlocks, in the order a step unlocks them. "Unlocking"
  // the earn-coins button shows it: the store's tour hides it rather than greying it.
  enum class Control : std::int32_t {
    Aim2D,
    FocusAim,
    SteadyAim,
    BackSpin,
    Toss,
    Lob,
    Throw,
    Back,
    Checkout,
    Purchase,
    EarnCoins,
    MainMenu,
  };
  static constexpr int kControlCount = 12;
  using Controls = std::uint32_t;
  static constexpr Controls Bit(Control control) { return Controls{1} << static_cast<int>(control); }

  // Shown before the hand; the green areas go when the wait succeeds, the circle on any result.
  enum class Lead : std::int32_t { None, LittleBallBounds, BallBounds, TutorialCircle };
  enum class Perks : std::int32_t { Keep, Refresh, SwitchToTossAndRefresh };
  enum class Wait : std::int32_t { None, ToggleSwitch, AimMoved, NextBall, CameraState, AdFinished };
  enum class Ending : std::int32_t { None, EndOfPlayPart, EndOfStorePart };

  struct Row {
    TutorialStep step;
    // As the step's panel and texts are named ("PanelMessage" + name).
    const char* name;
    Part part;
    Lead lead;
    Hand hand;
    Pointing pointing;
    Controls unlocks;
    Perks perks;
    Wait wait;
    // The toggle a ToggleSwitch wait watches, the view a CameraState wait waits for.
    Control watched;
    CameraStoreStateController::State view;
    // A CameraState wait that reached its view still fails unless the shown set can be bought;
    // the script then takes the camera back, as the back button would.
    bool needsAffordableSet;
    std::optional<TutorialStep> onSuccess;
    std::optional<TutorialStep> onFailure;
    Ending ending;
  };

  TutorialSteps() = delete;

  static const Row& Of(TutorialStep step);
  static const Row* Find(int index);
  static TutorialStep FirstOf(Part part);
  static TutorialStep LastOf(Part part);
};

}  // namespace bocce
