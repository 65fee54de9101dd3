#include "match/Autoplay.h"

#include "economy/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/ComputerAi.h"
#include "match/Player.h"
#include "match/Referee.h"
#include "match/hud/CountDown.h"
#include "match/hud/HUD.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

bool& EnabledFlag() {
  static bool enabled = false;
  return enabled;
}

bool Usable(const engine::Toggle* toggle) { return toggle && toggle->Owner().ActiveInHierarchy() && toggle->IsInteractable(); }

}  // namespace

void Autoplay::SetEnabled(bool enabled) { EnabledFlag() = enabled; }
bool Autoplay::Enabled() { return EnabledFlag(); }

void Autoplay::Awake() {
  prepared_ = engine::ScopedConnection<Ball&>(Ball::Notifications().prepared, [this](Ball& ball) { OnPrepared(ball); });
  StartRoutine("AutoplaySkipIntro", SkipIntro());
}

void Autoplay::OnDestroy() { prepared_ = {}; }

void Autoplay::OnPrepared(Ball& ball) {
  if (!ball.IsMyBall()) return;
  StopRoutine("AutoplayTurn");
  StartRoutine("AutoplayTurn", PlayTurn());
}

engine::Routine Autoplay::SkipIntro() {
  co_await engine::WaitSeconds(kSkipIntroSeconds);
  const CountDown* countDown = CountDown::Instance();
  const HUD* hud = HUD::Instance();
  engine::Button* skip = hud ? hud->ButtonSkipIntro() : nullptr;
  if (countDown && countDown->IsCounting() && skip) skip->Click();
}

engine::Routine Autoplay::PlayTurn() {
  co_await engine::WaitSeconds(kThinkSeconds);
  Choose();
  PressThrow();
  if (Player::aim2DSecond) {
    co_await engine::WaitSeconds(kSecondPressSeconds);
    PressThrow();
  }
}

void Autoplay::Choose() {
  Player* local = Player::Local();
  const Ball* ball = Ball::Last();
  const Referee* referee = Referee::Instance();
  if (!local || !ball || !referee) return;
  // The referee has counted the ball on the spot by now; the choice counts it as still to come.
  ComputerAi::Turn turn;
  turn.side = LocalPlayerRole::LocalSide();
  turn.scoreOpponent = Player::CurrentScoreEnemy();
  turn.ownBallsLeft = referee->BallsLeftMe() + (ball->IsLittleBall() ? 0 : 1);
  turn.opponentBallsLeft = referee->BallsLeftEnemy();
  glm::vec3 aim(0.0f);
  bool lob = false;
  bool backSpin = false;
  ComputerAi::ComputeForceFor(turn, aim, lob, backSpin, ComputerAi::EngineDraws());
  local->aimPosition = aim;

  HUD* hud = HUD::Instance();
  if (!hud || ball->IsLittleBall()) return;
  if (engine::Toggle* lobToggle = hud->ToggleLob(); Usable(lobToggle) && lob) lobToggle->SetIsOn(true);
  if (engine::Toggle* tossToggle = hud->ToggleToss(); Usable(tossToggle) && !lob) tossToggle->SetIsOn(true);
  if (engine::Toggle* spin = hud->ToggleBackSpin(); Usable(spin)) spin->SetIsOn(lob && backSpin);
}

void Autoplay::PressThrow() {
  if (HUD* hud = HUD::Instance()) {
    if (engine::Button* button = hud->ButtonThrow()) button->Click();
  }
}

}  // namespace bocce
