#include "scenes/tutorial/TutorialSceneUI.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <utility>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Color.h"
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
#include "engine/ui/Extensions.h"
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

namespace bocce {
namespace {

using Step = TutorialSceneUI::TutorialStep;
using CameraState = CameraStoreStateController::State;

constexpr const char* kStepNames[TutorialSceneUI::kStepCount] = {
    "ShowAimOption", "HowToAim",     "HowToAim2D",        "HowToThrow",      "TryPerkFocus",
    "TryPerkSteady", "HowToThrowToss", "SwitchToLob",      "PerkBackspin",    "HowToThrowLob",
    "QuickRules",    "EndOfPlayTutorial", "SelectBallsBox", "ClickCheckout",   "ClickPurchase",
    "YouBoughtBalls", "EarnCoinsByWatchingAds", "EndOfStoreTutorial"};

constexpr engine::Color kLegalBoundsClear{0.0f, 1.0f, 0.0f, 0.0f};
constexpr engine::Color kLegalBoundsShown{0.0f, 1.0f, 0.0f, 0.7f};

bool InTutorial() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsTutorial();
}

HUD* Hud() {
  return HUD::Instance();
}

engine::Ref<HandPoint> HandBelow(engine::Selectable* control) {
  if (!control)
    return {};
  engine::SceneObject* hand = engine::Extensions::FindObject(&control->Owner(), TutorialSceneUI::kHandPoint);
  HandPoint* point = hand ? hand->GetComponent<HandPoint>() : nullptr;
  if (!point)
    engine::Log::Warning("TutorialSceneUI: no hand below '" + control->Owner().Name() + "'.");
  return engine::Ref<HandPoint>(point);
}

void HideHand(const engine::Ref<HandPoint>& hand) {
  if (HandPoint* h = hand.Get())
    h->Hide();
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get())
    b->Owner().SetActive(shown);
}

Aiminator* AimVisuals() {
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
  const int index = static_cast<int>(step);
  return index >= 0 && index < kStepCount ? kStepNames[index] : std::string();
}

void TutorialSceneUI::Start() {
  const engine::Ref<TutorialSceneUI> self(this);
  StartRoutine(engine::Delay::Make(kStartDelaySeconds, [self] {
    if (self)
      self->StartTutorial();
  }));
}

void TutorialSceneUI::LateUpdate() {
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
  gamePlayTutorial_ = World().Scenes().ActiveScene().name == kMatchScene;
  engine::SceneObject* objects = World().Find(kTutorialObjects);
  if (!objects) {
    engine::Log::Error("TutorialSceneUI: the scene has no \"TutorialObjects\"; the tutorial cannot run.");
    return;
  }
  const int first = gamePlayTutorial_ ? 0 : static_cast<int>(Step::SelectBallsBox);
  const int last = gamePlayTutorial_ ? static_cast<int>(Step::EndOfPlayTutorial) : kStepCount - 1;
  for (int i = first; i <= last; ++i) {
    const std::string name = "PanelMessage" + std::string(kStepNames[i]);
    engine::SceneObject* panel = engine::Extensions::FindObject(objects, name);
    panels_[i] = engine::Ref<PanelMessageTutorial>(panel ? panel->GetComponent<PanelMessageTutorial>() : nullptr);
    if (!panels_[i])
      engine::Log::Error("TutorialSceneUI: no panel \"" + name + "\".");
  }
  if (!gamePlayTutorial_) {
    TutorialSelectBallsBox();
    return;
  }
  if (HUD* hud = Hud()) {
    handPoint2DAim = HandBelow(hud->Toggle2DAim());
    handPointFocusAim = HandBelow(hud->ToggleFocusAim());
    handPointSteadyAim = HandBelow(hud->ToggleSteadyAim());
    handPointBackSpin = HandBelow(hud->ToggleBackSpin());
    handPointToss = HandBelow(hud->ToggleToss());
    handPointLob = HandBelow(hud->ToggleLob());
    handPointThrow = HandBelow(hud->ButtonThrow());
  } else {
    engine::Log::Error("TutorialSceneUI: the match scene has no HUD.");
  }
  engine::SceneObject* ignored = World().Find(kTutorialObjectsRaycastIgnored);
  engine::SceneObject* aim = ignored ? engine::Extensions::FindObject(ignored, kHandPointAim) : nullptr;
  handPointAim = engine::Ref<HandPoint>(aim ? aim->GetComponent<HandPoint>() : nullptr);
  // The match scene is loaded again after a round without a winner: the first round was the
  // lesson, what follows is its end.
  const Referee* referee = Referee::Instance();
  if (referee && (referee->ScoreMe() > 0 || referee->ScoreEnemy() > 0))
    TutorialEndOfPlayTutorial();
  else
    TutorialShowAimOption();
}

// ---- The frame of every step ----

void TutorialSceneUI::BeginStep(TutorialStep step) {
  engine::Analytics::Service().Send(
      {"tutorial_step", {{"step_index", std::to_string(static_cast<int>(step))}, {"step_name", StepName(step)}}});
  DisableButtons();
}

void TutorialSceneUI::ShowPanel(TutorialStep step, std::function<void()> closed) {
  PanelMessageTutorial* panel = panels_[static_cast<int>(step)].Get();
  if (!panel) {
    // Without its panel a step cannot be read; going on keeps the player from being stuck.
    engine::Log::Error("TutorialSceneUI: step " + StepName(step) + " has no panel.");
    if (closed)
      closed();
    return;
  }
  panel->Show(std::move(closed));
}

void TutorialSceneUI::StartWait(engine::Routine wait) {
  if (wait_)
    StopRoutine(wait_);
  wait_ = StartRoutine(std::move(wait));
}

TutorialSceneUI::Finished TutorialSceneUI::Then(StepFn success, StepFn failure) {
  const engine::Ref<TutorialSceneUI> self(this);
  return [self, success, failure](bool done) {
    if (self)
      (self.Get()->*(done ? success : failure))();
  };
}

std::function<void()> TutorialSceneUI::Run(StepFn step) {
  const engine::Ref<TutorialSceneUI> self(this);
  return [self, step] {
    if (self)
      (self.Get()->*step)();
  };
}

void TutorialSceneUI::Lock(engine::Selectable* control) {
  if (!control)
    return;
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
  std::erase_if(locked_, [control](const engine::Ref<engine::Selectable>& c) { return !c || c.Get() == control; });
  control->SetInteractable(true);
}

void TutorialSceneUI::ShowClicking(const engine::Ref<HandPoint>& hand) {
  if (HandPoint* h = hand.Get())
    h->ShowClicking(0.0f, false);
}

void TutorialSceneUI::DisableButtons() {
  if (gamePlayTutorial_) {
    if (HUD* hud = Hud()) {
      Lock(hud->ToggleFocusAim());
      Lock(hud->ToggleSteadyAim());
      Lock(hud->ToggleBackSpin());
      Lock(hud->ToggleToss());
      Lock(hud->ToggleLob());
      Lock(hud->ButtonThrow());
    }
    for (const auto* hand : {&handPoint2DAim, &handPointAim, &handPointFocusAim, &handPointSteadyAim,
                             &handPointBackSpin, &handPointToss, &handPointLob, &handPointThrow})
      HideHand(*hand);
    return;
  }
  Lock(buttonBack.Get());
  Lock(buttonCheckout.Get());
  Lock(buttonPurchase.Get());
  Lock(buttonMainMenu.Get());
  SetShown(buttonEarnCoins, false);
  for (const auto* hand : {&handPointCheckout, &handPointPurchase, &handPointEarnCoins})
    HideHand(*hand);
}

// Throw kind and perks as a throw of the chosen kind offers them; perks start off.
void TutorialSceneUI::UnlockThrowKindAndRefreshPerks(bool switchToToss) {
  HUD* hud = Hud();
  if (!hud)
    return;
  if (switchToToss && hud->ToggleToss())
    hud->ToggleToss()->SetIsOn(true);
  hud->RefreshPerks(hud->ToggleLob() && hud->ToggleLob()->IsOn());
}

// ---- Legal bounds ----

void TutorialSceneUI::ShowLegalBounds(bool isLittleball) {
  engine::MeshRenderer* bounds = isLittleball ? littleBallLegalbounds.Get() : ballLegalbounds.Get();
  if (!bounds)
    return;
  if (legalBoundsRoutine_)
    StopRoutine(legalBoundsRoutine_);
  bounds->Owner().SetActive(true);
  const engine::MaterialHandle material = bounds->GetMaterial();
  legalBoundsPulsed_ = true;
  legalBoundsRoutine_ = StartRoutine(engine::Fader::FadeColor(
      kLegalBoundsFadeSeconds, kLegalBoundsClear, kLegalBoundsShown,
      [material](const engine::Color& color) { material->SetColor("_Color", color); }));
}

void TutorialSceneUI::HideLegalBounds() {
  if (!legalBoundsPulsed_)
    return;
  for (const auto* bounds : {&littleBallLegalbounds, &ballLegalbounds}) {
    if (engine::MeshRenderer* r = bounds->Get())
      r->Owner().SetActive(false);
  }
  if (legalBoundsRoutine_)
    StopRoutine(legalBoundsRoutine_);
  legalBoundsRoutine_ = {};
}

// ---- The play part ----

void TutorialSceneUI::TutorialShowAimOption() {
  BeginStep(Step::ShowAimOption);
  ShowClicking(handPoint2DAim);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::ShowAimOption, [self] {
    if (!self)
      return;
    HUD* hud = Hud();
    self->StartWait(self->WaitForSwitchOfToggle(engine::Ref<engine::Toggle>(hud ? hud->Toggle2DAim() : nullptr),
                                                self->Then(&TutorialSceneUI::TutorialHowToAim,
                                                           &TutorialSceneUI::TutorialShowAimOption)));
  });
}

void TutorialSceneUI::TutorialHowToAim() {
  BeginStep(Step::HowToAim);
  if (HandPoint* hand = handPointAim.Get())
    hand->ShowAiming();
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::HowToAim, [self] {
    if (self)
      self->StartWait(self->WaitForAimToBeMoved(
          self->Then(&TutorialSceneUI::TutorialHowToAim2D, &TutorialSceneUI::TutorialHowToAim)));
  });
}

void TutorialSceneUI::TutorialHowToAim2D() {
  BeginStep(Step::HowToAim2D);
  ShowPanel(Step::HowToAim2D, Run(&TutorialSceneUI::TutorialHowToThrow));
}

void TutorialSceneUI::TutorialHowToThrow() {
  BeginStep(Step::HowToThrow);
  ShowLegalBounds(true);
  ShowClicking(handPointThrow);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::HowToThrow, [self] {
    if (!self)
      return;
    HUD* hud = Hud();
    self->Unlock(hud ? hud->ButtonThrow() : nullptr);
    self->StartWait(self->WaitForNextBall(engine::Ref<Ball>(Ball::Last()), [self](bool done) {
      if (!self)
        return;
      if (done) {
        self->HideLegalBounds();
        self->TutorialTryPerkFocus();
      } else {
        self->TutorialHowToThrow();
      }
    }));
  });
}

void TutorialSceneUI::TutorialTryPerkFocus() {
  BeginStep(Step::TryPerkFocus);
  SetTutorialCircle(true);
  ShowClicking(handPointFocusAim);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::TryPerkFocus, [self] {
    if (!self)
      return;
    HUD* hud = Hud();
    self->Unlock(hud ? hud->ToggleFocusAim() : nullptr);
    self->StartWait(self->WaitForSwitchOfToggle(engine::Ref<engine::Toggle>(hud ? hud->ToggleFocusAim() : nullptr),
                                                [self](bool done) {
                                                  SetTutorialCircle(false);
                                                  if (!self)
                                                    return;
                                                  if (done)
                                                    self->TutorialTryPerkSteady();
                                                  else
                                                    self->TutorialTryPerkFocus();
                                                }));
  });
}

void TutorialSceneUI::TutorialTryPerkSteady() {
  BeginStep(Step::TryPerkSteady);
  ShowClicking(handPointSteadyAim);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::TryPerkSteady, [self] {
    if (!self)
      return;
    HUD* hud = Hud();
    self->Unlock(hud ? hud->ToggleSteadyAim() : nullptr);
    self->StartWait(self->WaitForSwitchOfToggle(
        engine::Ref<engine::Toggle>(hud ? hud->ToggleSteadyAim() : nullptr),
        self->Then(&TutorialSceneUI::TutorialHowToThrowToss, &TutorialSceneUI::TutorialTryPerkSteady)));
  });
}

void TutorialSceneUI::TutorialHowToThrowToss() {
  BeginStep(Step::HowToThrowToss);
  ShowLegalBounds(false);
  ShowClicking(handPointThrow);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::HowToThrowToss, [self] {
    if (!self)
      return;
    if (HUD* hud = Hud()) {
      self->Unlock(hud->ToggleSteadyAim());
      self->Unlock(hud->ToggleToss());
      self->Unlock(hud->ButtonThrow());
    }
    self->UnlockThrowKindAndRefreshPerks(true);
    self->StartWait(self->WaitForNextBall(engine::Ref<Ball>(Ball::Last()), [self](bool done) {
      if (!self)
        return;
      if (done) {
        self->HideLegalBounds();
        self->TutorialSwitchToLob();
      } else {
        self->TutorialHowToThrowToss();
      }
    }));
  });
}

void TutorialSceneUI::TutorialSwitchToLob() {
  BeginStep(Step::SwitchToLob);
  ShowClicking(handPointLob);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::SwitchToLob, [self] {
    if (!self)
      return;
    HUD* hud = Hud();
    self->Unlock(hud ? hud->ToggleLob() : nullptr);
    self->StartWait(self->WaitForSwitchOfToggle(
        engine::Ref<engine::Toggle>(hud ? hud->ToggleLob() : nullptr),
        self->Then(&TutorialSceneUI::TutorialPerkBackspin, &TutorialSceneUI::TutorialSwitchToLob)));
  });
}

void TutorialSceneUI::TutorialPerkBackspin() {
  BeginStep(Step::PerkBackspin);
  if (HandPoint* hand = handPointBackSpin.Get())
    hand->Show(false);
  ShowPanel(Step::PerkBackspin, Run(&TutorialSceneUI::TutorialHowToThrowLob));
}

void TutorialSceneUI::TutorialHowToThrowLob() {
  BeginStep(Step::HowToThrowLob);
  ShowClicking(handPointThrow);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::HowToThrowLob, [self] {
    if (!self)
      return;
    if (HUD* hud = Hud()) {
      self->Unlock(hud->ToggleLob());
      self->Unlock(hud->ButtonThrow());
    }
    self->UnlockThrowKindAndRefreshPerks(false);
    self->StartWait(self->WaitForNextBall(
        engine::Ref<Ball>(Ball::Last()),
        self->Then(&TutorialSceneUI::TutorialQuickRules, &TutorialSceneUI::TutorialHowToThrowLob)));
  });
}

void TutorialSceneUI::TutorialQuickRules() {
  BeginStep(Step::QuickRules);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::QuickRules, [self] {
    if (!self)
      return;
    if (HUD* hud = Hud()) {
      self->Unlock(hud->ToggleFocusAim());
      self->Unlock(hud->ToggleSteadyAim());
      self->Unlock(hud->ToggleBackSpin());
      self->Unlock(hud->ToggleToss());
      self->Unlock(hud->ToggleLob());
      self->Unlock(hud->ButtonThrow());
    }
    // The rest of the round is the player's: the throw kind and the perks as in any match.
    self->UnlockThrowKindAndRefreshPerks(true);
  });
}

void TutorialSceneUI::TutorialEndOfPlayTutorial() {
  BeginStep(Step::EndOfPlayTutorial);
  ShowPanel(Step::EndOfPlayTutorial, [self = engine::Ref<TutorialSceneUI>(this)] {
    if (self)
      self->EndPlayPart();
  });
}

void TutorialSceneUI::EndPlayPart() {
  Settings::SaveData& profile = Settings::Data();
  if (!profile.TutorialCompleted) {
    profile.TutorialCompleted = true;
    profile.AddPointsCoins(0, kCompletionCoins);
    Settings::Save(true);
  }
  GameNetworkLobbyManager::Shutdown();
  for (const BallCharacteristics* set : BallCharacteristics::GetList(false, false)) {
    if (set && !set->Unlocked() && set->PriceCoins() <= profile.GetCoins()) {
      // The store part follows, still in tutorial mode.
      World().Scenes().LoadScene(kStoreScene);
      return;
    }
  }
  if (GameManager* gm = GameManager::Instance())
    gm->StopTutorial();
  World().Scenes().LoadScene(kMainMenuScene);
}

// ---- The store part ----

void TutorialSceneUI::TutorialSelectBallsBox() {
  BeginStep(Step::SelectBallsBox);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::SelectBallsBox, [self] {
    if (!self)
      return;
    self->StartWait(self->WaitForCameraState(CameraState::ShowBalls, [self](bool done) {
      if (!self)
        return;
      if (!done) {
        self->TutorialSelectBallsBox();
        return;
      }
      const BallsBag* bag = StoreSceneUI::BallsBagSelected();
      const BallCharacteristics* set = bag ? bag->GetBallCharacteristics() : nullptr;
      if (set && !set->Unlocked() && set->PriceCoins() <= Settings::Data().GetCoins()) {
        self->TutorialClickCheckout();
        return;
      }
      // An owned or too dear set: back to the stage, as the back button would take it.
      if (engine::Button* back = self->buttonBack.Get())
        back->OnClick().Emit();
      self->TutorialSelectBallsBox();
    }));
  });
}

void TutorialSceneUI::TutorialClickCheckout() {
  BeginStep(Step::ClickCheckout);
  ShowClicking(handPointCheckout);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::ClickCheckout, [self] {
    if (!self)
      return;
    self->Unlock(self->buttonCheckout.Get());
    self->StartWait(self->WaitForCameraState(
        CameraState::Purchase, self->Then(&TutorialSceneUI::TutorialClickPurchase, &TutorialSceneUI::TutorialClickCheckout)));
  });
}

void TutorialSceneUI::TutorialClickPurchase() {
  BeginStep(Step::ClickPurchase);
  ShowClicking(handPointPurchase);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::ClickPurchase, [self] {
    if (!self)
      return;
    self->Unlock(self->buttonPurchase.Get());
    self->StartWait(self->WaitForCameraState(
        CameraState::Look, self->Then(&TutorialSceneUI::TutorialYouBoughtBalls, &TutorialSceneUI::TutorialClickPurchase)));
  });
}

void TutorialSceneUI::TutorialYouBoughtBalls() {
  BeginStep(Step::YouBoughtBalls);
  ShowPanel(Step::YouBoughtBalls, Run(&TutorialSceneUI::TutorialEarnCoinsByWatchingAds));
}

void TutorialSceneUI::TutorialEarnCoinsByWatchingAds() {
  BeginStep(Step::EarnCoinsByWatchingAds);
  const engine::Ref<TutorialSceneUI> self(this);
  ShowPanel(Step::EarnCoinsByWatchingAds, [self] {
    if (!self)
      return;
    SetShown(self->buttonEarnCoins, true);
    self->Unlock(self->buttonMainMenu.Get());
    self->ShowClicking(self->handPointEarnCoins);
    // Whatever the advertisement's result (or a no to the offer), the tour of the store is over.
    // The button and its signal go with the scene; the first outcome also disconnects.
    engine::Button* button = self->buttonEarnCoins.Get();
    ButtonEarnCoins* earn = button ? button->Owner().GetComponent<ButtonEarnCoins>() : nullptr;
    if (!earn)
      return;
    auto connection = std::make_shared<engine::Signal<AdManager::Result>::Connection>();
    *connection = earn->AdFinished.Connect(
        [self, earnRef = engine::Ref<ButtonEarnCoins>(earn), connection](AdManager::Result) {
          if (earnRef)
            earnRef->AdFinished.Disconnect(*connection);
          if (self)
            self->TutorialEndOfTutorial();
        });
  });
}

void TutorialSceneUI::TutorialEndOfTutorial() {
  BeginStep(Step::EndOfStoreTutorial);
  ShowPanel(Step::EndOfStoreTutorial, [self = engine::Ref<TutorialSceneUI>(this)] {
    if (!self)
      return;
    engine::Analytics::Service().Send({"tutorial_complete", {}});
    if (GameManager* gm = GameManager::Instance())
      gm->StopTutorial();
    self->World().Scenes().LoadScene(kMainMenuScene);
  });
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
  ~ToggleListener() {
    if (engine::Toggle* t = toggle_.Get())
      t->OnValueChanged().Disconnect(id_);
  }
  ToggleListener(const ToggleListener&) = delete;
  ToggleListener& operator=(const ToggleListener&) = delete;

 private:
  engine::Ref<engine::Toggle> toggle_;
  engine::Signal<bool>::Connection id_ = 0;
};

}  // namespace

engine::Routine TutorialSceneUI::WaitForSwitchOfToggle(engine::Ref<engine::Toggle> toggle, Finished finished) {
  struct State {
    bool startState = false;
    double since = 0.0;
    bool changed = false;
  };
  auto state = std::make_shared<State>();
  state->startState = toggle && toggle->IsOn();
  state->since = Now();
  const engine::Ref<TutorialSceneUI> self(this);
  ToggleListener listener(toggle, [state, self](bool on) {
    // Only a switch away from where it began counts; switching back leaves the clock alone.
    if (on != state->startState && self) {
      state->since = self->Now();
      state->changed = true;
    }
  });
  for (;;) {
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
    if (Now() - since > (moved ? kAimSettleSeconds : kAimTimeoutSeconds)) {
      finished(moved);
      co_return;
    }
    const PlayGround* ground = PlayGround::Instance();
    if (const engine::SceneObject* aim = ground ? ground->aiminator.Get() : nullptr) {
      const glm::vec3 now = aim->Position();
      if (position != glm::vec3(0.0f) && now != position) {
        since = Now();
        moved = true;
      }
      position = now;
    }
    co_await engine::NextFrame();
  }
}

engine::Routine TutorialSceneUI::WaitForNextBall(engine::Ref<Ball> ball, Finished finished) {
  const double since = Now();
  const engine::Ref<engine::Rigidbody> body(ball ? ball->Body() : nullptr);
  for (;;) {
    const Ball* last = Ball::Last();
    if (Now() - since > kNextBallTimeoutSeconds && last && last == ball.Get() && body && body->IsKinematic()) {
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
    if (Now() - since > kCameraTimeoutSeconds) {
      finished(false);
      co_return;
    }
    const CameraStoreStateController* camera = CameraStoreStateController::Instance();
    if (camera && camera->CameraState() == state) {
      finished(true);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace bocce
