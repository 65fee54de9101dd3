/*
 * Holds the tutorial's flow as constant data and answers lookups into it. A step's number is also
 * its index in kRows, so finding a row takes a bounds check and an array access, and a
 * compile-time check keeps number and index equal. Rows lead to one another through onSuccess and
 * onFailure, which the caller follows by looking up the step they name. Play steps fill indexes 0
 * to 11 and store steps 12 to 17, and no link crosses from one part to the other.
 */
#include "scenes/tutorial/TutorialSteps.h"

#include <array>
#include <cassert>

namespace bocce {
namespace {

using Step = TutorialStep;
using Part = TutorialSteps::Part;
using Hand = TutorialSteps::Hand;
using Pointing = TutorialSteps::Pointing;
using Control = TutorialSteps::Control;
using Lead = TutorialSteps::Lead;
using Perks = TutorialSteps::Perks;
using Wait = TutorialSteps::Wait;
using Ending = TutorialSteps::Ending;
using View = CameraStoreStateController::State;

// Turns one control into a one-bit set; rows OR these together. Toss is 4 and Throw is 6, so
// Of(Control::Toss) | Of(Control::Throw) is 16 + 64 = 80. It has to be constexpr because kRows is
// built at compile time. TutorialSteps::Of below is a different function: it takes a step and
// returns a row.
constexpr TutorialSteps::Controls Of(Control c) {
  return TutorialSteps::Bit(c);
}

// Every control a throw may need: what QuickRules gives back for the rest of the round.
constexpr TutorialSteps::Controls kThrowControls = Of(Control::FocusAim) | Of(Control::SteadyAim) |
                                                   Of(Control::BackSpin) | Of(Control::Toss) |
                                                   Of(Control::Lob) | Of(Control::Throw);

// Columns: step, name, part, lead, hand, pointing, unlocks, perks, wait, watched, view,
// needsAffordableSet, onSuccess, onFailure, ending.
constexpr std::array<TutorialSteps::Row, TutorialSteps::kCount> kRows{{
    {Step::ShowAimOption, "ShowAimOption", Part::Play, Lead::None, Hand::Aim2D, Pointing::Clicking, 0,
     Perks::Keep, Wait::ToggleSwitch, Control::Aim2D, View::Look, false, Step::HowToAim, Step::ShowAimOption,
     Ending::None},
    {Step::HowToAim, "HowToAim", Part::Play, Lead::None, Hand::Aim, Pointing::Aiming, 0, Perks::Keep,
     Wait::AimMoved, Control::Aim2D, View::Look, false, Step::HowToAim2D, Step::HowToAim, Ending::None},
    {Step::HowToAim2D, "HowToAim2D", Part::Play, Lead::None, Hand::None, Pointing::None, 0, Perks::Keep,
     Wait::None, Control::Aim2D, View::Look, false, Step::HowToThrow, std::nullopt, Ending::None},
    {Step::HowToThrow, "HowToThrow", Part::Play, Lead::LittleBallBounds, Hand::Throw, Pointing::Clicking,
     Of(Control::Throw), Perks::Keep, Wait::NextBall, Control::Throw, View::Look, false, Step::TryPerkFocus,
     Step::HowToThrow, Ending::None},
    {Step::TryPerkFocus, "TryPerkFocus", Part::Play, Lead::TutorialCircle, Hand::FocusAim, Pointing::Clicking,
     Of(Control::FocusAim), Perks::Keep, Wait::ToggleSwitch, Control::FocusAim, View::Look, false,
     Step::TryPerkSteady, Step::TryPerkFocus, Ending::None},
    {Step::TryPerkSteady, "TryPerkSteady", Part::Play, Lead::None, Hand::SteadyAim, Pointing::Clicking,
     Of(Control::SteadyAim), Perks::Keep, Wait::ToggleSwitch, Control::SteadyAim, View::Look, false,
     Step::HowToThrowToss, Step::TryPerkSteady, Ending::None},
    {Step::HowToThrowToss, "HowToThrowToss", Part::Play, Lead::BallBounds, Hand::Throw, Pointing::Clicking,
     Of(Control::SteadyAim) | Of(Control::Toss) | Of(Control::Throw), Perks::SwitchToTossAndRefresh,
     Wait::NextBall, Control::Throw, View::Look, false, Step::SwitchToLob, Step::HowToThrowToss,
     Ending::None},
    {Step::SwitchToLob, "SwitchToLob", Part::Play, Lead::None, Hand::Lob, Pointing::Clicking,
     Of(Control::Lob), Perks::Keep, Wait::ToggleSwitch, Control::Lob, View::Look, false, Step::PerkBackspin,
     Step::SwitchToLob, Ending::None},
    {Step::PerkBackspin, "PerkBackspin", Part::Play, Lead::None, Hand::BackSpin, Pointing::Still, 0,
     Perks::Keep, Wait::None, Control::BackSpin, View::Look, false, Step::HowToThrowLob, std::nullopt,
     Ending::None},
    {Step::HowToThrowLob, "HowToThrowLob", Part::Play, Lead::None, Hand::Throw, Pointing::Clicking,
     Of(Control::Lob) | Of(Control::Throw), Perks::Refresh, Wait::NextBall, Control::Throw, View::Look, false,
     Step::QuickRules, Step::HowToThrowLob, Ending::None},
    // The rest of the round is the player's: the throw kind and the perks as in any match.
    {Step::QuickRules, "QuickRules", Part::Play, Lead::None, Hand::None, Pointing::None, kThrowControls,
     Perks::SwitchToTossAndRefresh, Wait::None, Control::Throw, View::Look, false, std::nullopt, std::nullopt,
     Ending::None},
    {Step::EndOfPlayTutorial, "EndOfPlayTutorial", Part::Play, Lead::None, Hand::None, Pointing::None, 0,
     Perks::Keep, Wait::None, Control::Throw, View::Look, false, std::nullopt, std::nullopt,
     Ending::EndOfPlayPart},
    {Step::SelectBallsBox, "SelectBallsBox", Part::Store, Lead::None, Hand::None, Pointing::None, 0,
     Perks::Keep, Wait::CameraState, Control::Back, View::ShowBalls, true, Step::ClickCheckout,
     Step::SelectBallsBox, Ending::None},
    {Step::ClickCheckout, "ClickCheckout", Part::Store, Lead::None, Hand::Checkout, Pointing::Clicking,
     Of(Control::Checkout), Perks::Keep, Wait::CameraState, Control::Checkout, View::Purchase, false,
     Step::ClickPurchase, Step::ClickCheckout, Ending::None},
    {Step::ClickPurchase, "ClickPurchase", Part::Store, Lead::None, Hand::Purchase, Pointing::Clicking,
     Of(Control::Purchase), Perks::Keep, Wait::CameraState, Control::Purchase, View::Look, false,
     Step::YouBoughtBalls, Step::ClickPurchase, Ending::None},
    {Step::YouBoughtBalls, "YouBoughtBalls", Part::Store, Lead::None, Hand::None, Pointing::None, 0,
     Perks::Keep, Wait::None, Control::Back, View::Look, false, Step::EarnCoinsByWatchingAds, std::nullopt,
     Ending::None},
    // Whatever the advertisement's result (or a no to the offer), the tour of the store is over.
    {Step::EarnCoinsByWatchingAds, "EarnCoinsByWatchingAds", Part::Store, Lead::None, Hand::EarnCoins,
     Pointing::ClickingAfterPanel, Of(Control::EarnCoins) | Of(Control::MainMenu), Perks::Keep,
     Wait::AdFinished, Control::EarnCoins, View::Look, false, Step::EndOfStoreTutorial,
     Step::EndOfStoreTutorial, Ending::None},
    {Step::EndOfStoreTutorial, "EndOfStoreTutorial", Part::Store, Lead::None, Hand::None, Pointing::None, 0,
     Perks::Keep, Wait::None, Control::Back, View::Look, false, std::nullopt, std::nullopt,
     Ending::EndOfStorePart},
}};

// Compares each row's step with its index. A row missing at the end is caught too: the array fills
// the gap with a zeroed row, whose step 0 differs from its index. Names, parts and links are not
// compared, so a mistake in those still builds.
constexpr bool RowsInStepOrder() {
  for (int i = 0; i < TutorialSteps::kCount; ++i) {
    if (static_cast<int>(kRows[i].step) != i)
      return false;
  }
  return true;
}
// The lookups below trust the index and do not look at the row's own step. Swapping HowToThrow and
// TryPerkFocus, for instance, would put step 4 at index 3, and the build stops here instead of the
// wrong step being played.
static_assert(RowsInStepOrder(), "the tutorial's rows must be in the order of their steps");

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run.
const TutorialSteps::Row& TutorialSteps::Of(TutorialStep step) {
  const Row* row = Find(static_cast<int>(step));
  // The step must be one of the enumerators: with NDEBUG defined the assert is compiled out and
  // the row is dereferenced unchecked.
  assert(row && "TutorialSteps::Of: not a step of the tutorial");
  return *row;
}

// Takes a plain number and answers null for one that is no step, so the caller has to test the
// result.
const TutorialSteps::Row* TutorialSteps::Find(int index) {
  // The element's address is formed only once both bounds hold: 17 gives the last row, while -1
  // and 18 give null.
  return index >= 0 && index < kCount ? &kRows[index] : nullptr;
}

TutorialStep TutorialSteps::FirstOf(Part part) {
  return part == Part::Play ? Step::ShowAimOption : Step::SelectBallsBox;
}

// In the store part, following onSuccess from FirstOf arrives here. In the play part it does not:
// the chain stops at QuickRules, which has no next step, and no row links to EndOfPlayTutorial, so
// that step has to be started from outside the table.
TutorialStep TutorialSteps::LastOf(Part part) {
  return part == Part::Play ? Step::EndOfPlayTutorial : Step::EndOfStoreTutorial;
}

}  // namespace bocce
