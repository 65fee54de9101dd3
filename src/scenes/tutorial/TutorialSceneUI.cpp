/*
 * Drives the tutorial as a chain of steps, each read from a row of TutorialSteps. A step locks the
 * controls, shows its highlight and hand, and puts up its panel; closing the panel unlocks what
 * the row names and starts the row's wait. The wait reports done or not done, which picks the next
 * step, while a step without wait or successor ends its part. Waits are coroutines that poll once
 * a frame against the real-time clock, except the advertisement's, which listens to a signal.
 * Locked controls sit in one shared list that is enforced each frame.
 */
#include "scenes/tutorial/TutorialSceneUI.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <utility>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Color.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Delay.h"
#include "engine/tween/Fader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/PlayGround.h"
#include "match/Referee.h"
#include "match/hud/Aiminator.h"
#include "match/hud/HUD.h"
#include "net/GameNetworkLobbyManager.h"
#include "scenes/shared/ButtonEarnCoins.h"
#include "scenes/store/BallsBag.h"
#include "scenes/store/StoreSceneUI.h"
#include "scenes/tutorial/HandPoint.h"
#include "scenes/tutorial/PanelMessageTutorial.h"
#include "services/GameManager.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

using Step = TutorialSceneUI::TutorialStep;
using CameraState = CameraStoreStateController::State;
using Pointing = TutorialSteps::Pointing;
using Lead = TutorialSteps::Lead;
using Wait = TutorialSteps::Wait;
using Ending = TutorialSteps::Ending;
using Perks = TutorialSteps::Perks;

// Both ends are the same green, so the fade changes only the opacity, from 0 to 0.7.
constexpr engine::Color kLegalBoundsClear{0.0f, 1.0f, 0.0f, 0.0f};
constexpr engine::Color kLegalBoundsShown{0.0f, 1.0f, 0.0f, 0.7f};

// Without a GameManager the answer is false, and StartTutorial then does nothing.
bool InTutorial() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsTutorial();
}

void HideHand(const engine::Ref<HandPoint>& hand) {
  if (HandPoint* h = hand.Get())
    h->Hide();
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get())
    b->Owner().SetActive(shown);
}

// The aim's visuals are the match's (its play ground's), not the tutorial's.
Aiminator* AimVisuals() {
  // Each link may be absent, so callers get null rather than a failure when there is no ground, no
  // aim object or no Aiminator on it.
  const PlayGround* ground = PlayGround::Instance();
  engine::SceneObject* object = ground ? ground->aiminator.Get() : nullptr;
  return object ? object->GetComponent<Aiminator>() : nullptr;
}

void SetTutorialCircle(bool shown) {
  if (Aiminator* aim = AimVisuals())
    aim->SetShowTutorialCircle(shown);
}

}  // namespace

std::string TutorialSceneUI::StepName(TutorialStep step) {
  // A step that has no row yields an empty name.
  const TutorialSteps::Row* row = TutorialSteps::Find(static_cast<int>(step));
  return row ? row->name : std::string();
}

void TutorialSceneUI::OnShown() {
  // Whether the game is in tutorial mode is checked when the delay runs out, not here.
  StartRoutine(engine::Delay::Make(kStartDelaySeconds, engine::Guard(this, &TutorialSceneUI::StartTutorial)));
}

void TutorialSceneUI::LateUpdate() {
  // Other code may enable a control while a step holds it locked; this turns it off again in the
  // same frame. To free a control, go through Unlock: setting it interactable alone lasts only
  // until the next pass here.
  for (const engine::Ref<engine::Selectable>& control : locked_) {
    if (engine::Selectable* c = control.Get(); c && c->Interactable())
      c->SetInteractable(false);
  }
}

double TutorialSceneUI::Now() const {
  return World().Clock().RealTime();
}

void TutorialSceneUI::StartTutorial() {
  if (!InTutorial())
    return;
  // The store part has no round to resume, so it begins at its first step on each load.
  if (part == Part::Store) {
    RunStep(TutorialSteps::FirstOf(Part::Store));
    return;
  }
  if (!hud)
    engine::Log::Error("TutorialSceneUI: the match scene has no HUD.");
  // The match scene is loaded again after a round without a winner: the first round was the
  // lesson, what follows is its end.
  const Referee* referee = Referee::Instance();
  // A point on either side proves that a round was played: 0:0 starts the lesson, 1:0 or 0:2 jumps
  // to the last step.
  if (referee && (referee->ScoreMe() > 0 || referee->ScoreEnemy() > 0))
    RunStep(TutorialSteps::LastOf(Part::Play));
  else
    RunStep(TutorialSteps::FirstOf(Part::Play));
}

// ---- One step, as its row says ----

void TutorialSceneUI::RunStep(TutorialStep step) {
  // The panel's continuation and the wait's both keep a reference to this row, so the row must
  // outlive the whole step, not just this call.
  const Row& row = TutorialSteps::Of(step);
  // Must come before Point, because it hides all the hands.
  BeginStep(step);
  ShowLead(row);
  if (row.pointing != Pointing::ClickingAfterPanel)
    Point(row.hand, row.pointing);
  // Kept last: when the step has no panel, the continuation runs inside this call and may already
  // have started the next step on return.
  ShowPanel(step, engine::Guard(this, [&row](TutorialSceneUI& ui) { ui.OnPanelClosed(row); }));
}

void TutorialSceneUI::BeginStep(TutorialStep step) {
  engine::Analytics::Service().Send(
      {"tutorial_step",
       {{"step_index", std::to_string(static_cast<int>(step))}, {"step_name", StepName(step)}}});
  // Controls freed by the previous step are locked again here, so each row has to list everything
  // its own step needs.
  DisableButtons();
}

void TutorialSceneUI::ShowLead(const Row& row) {
  switch (row.lead) {
    case Lead::None:
      break;
    case Lead::LittleBallBounds:
      // The flag picks the area: true for the little ball's, false for the other balls'.
      ShowLegalBounds(true);
      break;
    case Lead::BallBounds:
      ShowLegalBounds(false);
      break;
    case Lead::TutorialCircle:
      SetTutorialCircle(true);
      break;
  }
}

void TutorialSceneUI::Point(Hand hand, Pointing pointing) {
  if (hand == Hand::None)
    return;
  // A slot stays empty when the builder found no control to hang the hand on; the step then simply
  // goes on without a hand.
  HandPoint* h = hands[static_cast<int>(hand)].Get();
  if (!h)
    return;
  switch (pointing) {
    case Pointing::None:
      break;
    case Pointing::Clicking:
    // The two clicking kinds look the same; they differ only in whether RunStep or OnPanelClosed
    // calls this.
    case Pointing::ClickingAfterPanel:
      h->ShowClicking(0.0f, false);
      break;
    case Pointing::Aiming:
      h->ShowAiming();
      break;
    case Pointing::Still:
      h->Show(false);
      break;
  }
}

void TutorialSceneUI::ShowPanel(TutorialStep step, std::function<void()> closed) {
  PanelMessageTutorial* panel = panels[static_cast<int>(step)].Get();
  if (!panel) {
    // Without its panel a step cannot be read; going on keeps the player from being stuck.
    engine::Log::Error("TutorialSceneUI: step " + StepName(step) + " has no panel.");
    if (closed)
      closed();
    return;
  }
  panel->Show(std::move(closed));
}

void TutorialSceneUI::OnPanelClosed(const Row& row) {
  // row.unlocks is a bit mask, tested once for each control, so one row can free several controls
  // at once.
  for (int c = 0; c < TutorialSteps::kControlCount; ++c) {
    const auto control = static_cast<Control>(c);
    if (row.unlocks & TutorialSteps::Bit(control))
      UnlockControl(control);
  }
  if (row.perks != Perks::Keep)
    UnlockThrowKindAndRefreshPerks(row.perks == Perks::SwitchToTossAndRefresh);
  // The hand was held back while the panel was open; RunStep skipped it for this kind.
  if (row.pointing == Pointing::ClickingAfterPanel)
    Point(row.hand, row.pointing);
  // A step with a wait leaves here and continues in OnWaitOver, so its ending is not used. Without
  // a wait, onSuccess wins over the ending.
  if (row.wait != Wait::None) {
    StartWaitOf(row);
    return;
  }
  if (row.onSuccess)
    GoOn(row.onSuccess);
  else
    End(row.ending);
}

void TutorialSceneUI::StartWaitOf(const Row& row) {
  switch (row.wait) {
    case Wait::None:
      break;
    case Wait::ToggleSwitch:
      // If the watched control is not a toggle or the HUD is missing, the wait gets a null toggle,
      // sees no switch and reports failure after its timeout.
      StartWait(WaitForSwitchOfToggle(engine::Ref<engine::Toggle>(ToggleOf(row.watched)), Then(row)));
      break;
    case Wait::AimMoved:
      StartWait(WaitForAimToBeMoved(Then(row)));
      break;
    case Wait::NextBall:
      // The last ball is taken now, when the panel closes, as the one the wait compares later
      // balls with.
      StartWait(WaitForNextBall(engine::Ref<Ball>(Ball::Last()), Then(row)));
      break;
    case Wait::CameraState:
      StartWait(WaitForCameraState(row.view, Then(row)));
      break;
    case Wait::AdFinished:
      WaitForAdvertisement(row);
      break;
  }
}

// The coins button reports each offer's outcome; the script listens for the first one only.
void TutorialSceneUI::WaitForAdvertisement(const Row& row) {
  ButtonEarnCoins* earn = earnCoins.Get();
  if (!earn)
    return;
  // The result is ignored: whatever the outcome of the offer, the step counts as done.
  adFinished_ = earn->AdFinished.Connect(this, [&row](TutorialSceneUI& script, AdManager::Result) {
    // exchange clears the stored id while handing it to Disconnect, so no stale connection remains
    // when the next step begins.
    if (ButtonEarnCoins* button = script.earnCoins.Get())
      button->AdFinished.Disconnect(std::exchange(script.adFinished_, 0));
    script.OnWaitOver(row, true);
  });
}

// Only one wait runs at a time; a new one stops the one before it, so an old timeout cannot move
// the tutorial on.
void TutorialSceneUI::StartWait(engine::Routine wait) {
  if (wait_)
    StopRoutine(wait_);
  wait_ = StartRoutine(std::move(wait));
}

// Wraps the row into the callback a wait calls when it ends. The circle goes off on success and on
// timeout alike, whereas the legal bounds go off only on success, in OnWaitOver.
TutorialSceneUI::Finished TutorialSceneUI::Then(const Row& row) {
  const engine::Ref<TutorialSceneUI> self(this);
  return [self, &row](bool done) {
    // The circle belongs to the match's aim: it goes even if the script is gone.
    if (row.lead == Lead::TutorialCircle)
      SetTutorialCircle(false);
    if (self)
      self->OnWaitOver(row, done);
  };
}

void TutorialSceneUI::OnWaitOver(const Row& row, bool done) {
  // A reached view is not enough for such a row: the set on show must also be for sale to this
  // player. With 400 coins and a set at 500, the back click is emitted, done turns false and the
  // onFailure step runs.
  if (done && row.needsAffordableSet && !ShownSetCanBeBought()) {
    // An owned or too dear set: back to the stage, as the back button would take it.
    if (engine::Button* back = buttonBack.Get())
      back->OnClick().Emit();
    done = false;
  }
  // After a failed wait the highlight stays on.
  if (done && (row.lead == Lead::LittleBallBounds || row.lead == Lead::BallBounds))
    HideLegalBounds();
  // An empty successor starts nothing, and the step stays as it is.
  GoOn(done ? row.onSuccess : row.onFailure);
}

void TutorialSceneUI::GoOn(const std::optional<TutorialStep>& next) {
  if (next)
    RunStep(*next);
}

void TutorialSceneUI::End(Ending ending) {
  switch (ending) {
    case Ending::None:
      break;
    case Ending::EndOfPlayPart:
      EndPlayPart();
      break;
    case Ending::EndOfStorePart:
      EndStorePart();
      break;
  }
}

bool TutorialSceneUI::ShownSetCanBeBought() const {
  const BallsBag* bag = StoreSceneUI::BallsBagSelected();
  const BallCharacteristics* set = bag ? bag->GetBallCharacteristics() : nullptr;
  // The price may equal the balance: 500 coins buy a set at 500. No selected bag, or a bag without
  // a set, counts as not buyable.
  return set && !set->Unlocked() && set->PriceCoins() <= Settings::Data().GetCoins();
}

// ---- Controls ----

engine::Toggle* TutorialSceneUI::ToggleOf(Control control) const {
  const HUD* h = hud.Get();
  if (!h)
    return nullptr;
  switch (control) {
    case Control::Aim2D:
      return h->Toggle2DAim();
    case Control::FocusAim:
      return h->ToggleFocusAim();
    case Control::SteadyAim:
      return h->ToggleSteadyAim();
    case Control::BackSpin:
      return h->ToggleBackSpin();
    case Control::Toss:
      return h->ToggleToss();
    case Control::Lob:
      return h->ToggleLob();
    // Controls that are not toggles end here as null; ControlOf relies on this by handling its own
    // cases first.
    default:
      return nullptr;
  }
}

// May return null, for instance for a button of the other part. Lock and Unlock accept null, so
// callers pass the result on unchecked.
engine::Selectable* TutorialSceneUI::ControlOf(Control control) const {
  switch (control) {
    case Control::Throw:
      return hud ? hud->ButtonThrow() : nullptr;
    case Control::Back:
      return buttonBack.Get();
    case Control::Checkout:
      return buttonCheckout.Get();
    case Control::Purchase:
      return buttonPurchase.Get();
    case Control::EarnCoins:
      return buttonEarnCoins.Get();
    case Control::MainMenu:
      return buttonMainMenu.Get();
    default:
      return ToggleOf(control);
  }
}

void TutorialSceneUI::Lock(engine::Selectable* control) {
  if (!control)
    return;
  // Takes effect at once rather than at the next LateUpdate; the list below then keeps it that
  // way, with one entry per control.
  control->SetInteractable(false);
  for (const auto& locked : locked_) {
    if (locked.Get() == control)
      return;
  }
  locked_.emplace_back(control);
}

void TutorialSceneUI::Unlock(engine::Selectable* control) {
  if (!control)
    return;
  // Without the removal, LateUpdate would disable the control again. Entries whose control is gone
  // are dropped in the same sweep.
  std::erase_if(locked_,
                [control](const engine::Ref<engine::Selectable>& c) { return !c || c.Get() == control; });
  control->SetInteractable(true);
}

void TutorialSceneUI::UnlockControl(Control control) {
  // The earn-coins button is hidden between steps instead of locked, so it is freed by showing it.
  if (control == Control::EarnCoins)
    SetShown(buttonEarnCoins, true);
  else
    Unlock(ControlOf(control));
}

void TutorialSceneUI::DisableButtons() {
  if (part == Part::Play) {
    // The 2D aim toggle is not in this list and stays usable through the match part.
    for (const Control control : {Control::FocusAim, Control::SteadyAim, Control::BackSpin, Control::Toss,
                                  Control::Lob, Control::Throw})
      Lock(ControlOf(control));
  } else {
    for (const Control control : {Control::Back, Control::Checkout, Control::Purchase, Control::MainMenu})
      Lock(ControlOf(control));
    SetShown(buttonEarnCoins, false);
  }
  // The other part's hands are null.
  for (const engine::Ref<HandPoint>& hand : hands)
    HideHand(hand);
}

// Throw kind and perks as a throw of the chosen kind offers them; perks start off.
void TutorialSceneUI::UnlockThrowKindAndRefreshPerks(bool switchToToss) {
  HUD* h = hud.Get();
  if (!h)
    return;
  // The switch comes before the refresh, so that the lob state read below is the one that holds
  // after it.
  if (switchToToss && h->ToggleToss())
    h->ToggleToss()->SetIsOn(true);
  h->RefreshPerks(h->ToggleLob() && h->ToggleLob()->IsOn());
}

// ---- Legal bounds ----

void TutorialSceneUI::ShowLegalBounds(bool isLittleball) {
  engine::MeshRenderer* bounds = isLittleball ? littleBallLegalbounds.Get() : ballLegalbounds.Get();
  if (!bounds)
    return;
  // Both areas share one routine handle, so a fade still running on either is stopped before a new
  // one starts.
  if (legalBoundsRoutine_)
    StopRoutine(legalBoundsRoutine_);
  bounds->Owner().SetActive(true);
  // The fade's callback keeps the material handle itself and does not go through the renderer
  // again.
  const engine::MaterialHandle material = bounds->GetMaterial();
  legalBoundsPulsed_ = true;
  legalBoundsRoutine_ = StartRoutine(engine::Fader::FadeColor(
      kLegalBoundsFadeSeconds, kLegalBoundsClear, kLegalBoundsShown,
      [material](const engine::Color& color) { material->SetColor("_Color", color); }));
}

void TutorialSceneUI::HideLegalBounds() {
  // Until an area has been shown once there is nothing to hide or stop.
  if (!legalBoundsPulsed_)
    return;
  // Turns off both areas, so the caller need not know which was lit.
  for (const auto* bounds : {&littleBallLegalbounds, &ballLegalbounds}) {
    if (engine::MeshRenderer* r = bounds->Get())
      r->Owner().SetActive(false);
  }
  if (legalBoundsRoutine_)
    StopRoutine(legalBoundsRoutine_);
  // Clearing the handle keeps the next ShowLegalBounds from stopping a routine that is already
  // over.
  legalBoundsRoutine_ = {};
}

// ---- The ends of the two parts ----

void TutorialSceneUI::EndPlayPart() {
  Settings::SaveData& profile = Settings::Data();
  // The completion flag makes the coins a one-time reward: replaying the tutorial adds none and
  // saves nothing.
  if (!profile.TutorialCompleted) {
    profile.TutorialCompleted = true;
    profile.AddPointsCoins(0, kCompletionCoins);
    Settings::Save(true);
  }
  // The network match is closed before either way out, the store or the main menu.
  GameNetworkLobbyManager::Shutdown();
  // Runs after the reward on the same profile, so the new coins count. One locked set within the
  // balance is enough to go to the store; if there is none, the store part is skipped.
  for (const BallCharacteristics* set : BallCharacteristics::GetList(false, false)) {
    if (set && !set->Unlocked() && set->PriceCoins() <= profile.GetCoins()) {
      // The store part follows, still in tutorial mode.
      World().Scenes().LoadScene(SceneNames::kStore);
      return;
    }
  }
  // The mode is switched off only on the way to the main menu; the store needs it on, since
  // StartTutorial checks it there.
  if (GameManager* gm = GameManager::Instance())
    gm->StopTutorial();
  BackToMainMenu();
}

void TutorialSceneUI::EndStorePart() {
  engine::Analytics::Service().Send({"tutorial_complete", {}});
  if (GameManager* gm = GameManager::Instance())
    gm->StopTutorial();
  BackToMainMenu();
}

// ---- The waits ----

namespace {

// Listens to a toggle for as long as the wait lives; a toggle gone first is not touched.
class ToggleListener {
 public:
  ToggleListener(engine::Ref<engine::Toggle> toggle, std::function<void(bool)> changed)
      : toggle_(std::move(toggle)) {
    if (engine::Toggle* t = toggle_.Get())
      id_ = t->OnValueChanged().Connect(std::move(changed));
  }
  // As a local of the coroutine, the listener also disconnects when the routine is destroyed
  // before it finishes.
  ~ToggleListener() {
    if (engine::Toggle* t = toggle_.Get())
      t->OnValueChanged().Disconnect(id_);
  }
  // A copy would disconnect the same connection a second time.
  ToggleListener(const ToggleListener&) = delete;
  ToggleListener& operator=(const ToggleListener&) = delete;

 private:
  engine::Ref<engine::Toggle> toggle_;
  engine::Signal<bool>::Connection id_ = 0;
};

}  // namespace

// Waits until the toggle has been switched and then left alone for a while. Say it begins off: on
// at second 2 sets the clock to 2, off at 3 changes nothing, on again at 4 sets it to 4, and
// success comes kToggleSettleSeconds after that. With no switch at all it reports failure after
// kToggleTimeoutSeconds.
engine::Routine TutorialSceneUI::WaitForSwitchOfToggle(engine::Ref<engine::Toggle> toggle,
                                                       Finished finished) {
  struct State {
    bool startState = false;
    double since = 0.0;
    bool changed = false;
  };
  // Shared by the signal's handler and the coroutine, so it stays valid for whichever lives
  // longer.
  auto state = std::make_shared<State>();
  state->startState = toggle && toggle->IsOn();
  state->since = Now();
  auto switched = engine::Guard(this, [state](TutorialSceneUI& ui, bool on) {
    // Only a switch away from where it began counts; switching back leaves the clock alone.
    if (on != state->startState) {
      state->since = ui.Now();
      state->changed = true;
    }
  });
  ToggleListener listener(toggle, std::move(switched));
  for (;;) {
    // The limit changes meaning with the first switch: before it, patience for the player to act;
    // after it, time to settle.
    const double limit = state->changed ? kToggleSettleSeconds : kToggleTimeoutSeconds;
    if (Now() - state->since > limit) {
      finished(state->changed);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

engine::Routine TutorialSceneUI::WaitForAimToBeMoved(Finished finished) {
  double since = Now();
  bool moved = false;
  // The zero vector stands for "no position seen yet".
  glm::vec3 position(0.0f);
  for (;;) {
    // While the aim keeps moving, since moves with it, so success comes only once the aim has
    // rested for kAimSettleSeconds.
    if (Now() - since > (moved ? kAimSettleSeconds : kAimTimeoutSeconds)) {
      finished(moved);
      co_return;
    }
    const PlayGround* ground = PlayGround::Instance();
    if (const engine::SceneObject* aim = ground ? ground->aiminator.Get() : nullptr) {
      const glm::vec3 now = aim->Position();
      // The first reading is only stored: from zero to (1, 0, 2) is no move, but (1, 0, 2) to (1,
      // 0, 3) is. An aim exactly at the origin also counts as not seen yet.
      if (position != glm::vec3(0.0f) && now != position) {
        since = Now();
        moved = true;
      }
      position = now;
    }
    co_await engine::NextFrame();
  }
}

// Succeeds when the last ball is another one than at the start and is the player's own; an
// opponent's ball in between does not end the wait.
engine::Routine TutorialSceneUI::WaitForNextBall(engine::Ref<Ball> ball, Finished finished) {
  const double since = Now();
  const engine::Ref<engine::Rigidbody> body(ball ? ball->Body() : nullptr);
  for (;;) {
    const Ball* last = Ball::Last();
    // The timeout applies only while the starting ball is still the last and its body is
    // kinematic. A ball that physics is moving is not cut off, however long it rolls.
    if (Now() - since > kNextBallTimeoutSeconds && last && last == ball.Get() && body &&
        body->IsKinematic()) {
      finished(false);
      co_return;
    }
    if (last && last != ball.Get() && last->IsMyBall()) {
      finished(true);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

engine::Routine TutorialSceneUI::WaitForCameraState(CameraState state, Finished finished) {
  const double since = Now();
  for (;;) {
    // The limit is tested before the view, so a view reached after kCameraTimeoutSeconds still
    // counts as failed. A camera already in the wanted state succeeds on the first pass.
    if (Now() - since > kCameraTimeoutSeconds) {
      finished(false);
      co_return;
    }
    const CameraStoreStateController* eye = camera.Get();
    if (eye && eye->CameraState() == state) {
      finished(true);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace bocce
