/*
 * Plays the local side's turns in response to match signals. Each prepared ball that belongs to
 * the local side starts one coroutine, chosen by the current style, which waits, builds a turn
 * from the referee's counts, asks ComputerAi for an aim and throw kind, and then throws through
 * the HUD button or, in the computer style, directly through Player. On the host, prepared balls
 * and scored rounds also advance a plan of restart presses. The enabled flag, style and plan are
 * function-local statics, so they outlive any single component.
 */
#include "match/Autoplay.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/ComputerAi.h"
#include "match/PlayGround.h"
#include "match/Player.h"
#include "match/Referee.h"
#include "match/hud/CountDown.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

bool& EnabledFlag() {
  static bool enabled = false;
  return enabled;
}

// The restart plan and how far it has got; kept across the scene's reloads.
struct RestartPlan {
  std::vector<Autoplay::RestartAt> presses;
  // Index into `presses` of the entry being waited for; it moves on when a press is scheduled, not
  // when it is made.
  std::size_t next = 0;
  // Counts prepared balls of either side, but only while the next entry is of the Ball kind.
  int ballsSinceStart = 0;
  // Counts only presses that found the restart button, so it can stay behind `next`.
  int pressed = 0;
};

RestartPlan& Plan() {
  static RestartPlan plan;
  return plan;
}

// Null once the plan is used up. The pointer goes into the plan's vector, so it must not be kept
// across SetRestarts.
const Autoplay::RestartAt* NextRestart() {
  const RestartPlan& plan = Plan();
  return plan.next < plan.presses.size() ? &plan.presses[plan.next] : nullptr;
}

bool Usable(const engine::Toggle* toggle) {
  return toggle && toggle->Owner().ActiveInHierarchy() && toggle->IsInteractable();
}

struct StyleChoice {
  Autoplay::Style style = Autoplay::Style::Default;
  GameManager::Difficulty level = GameManager::Difficulty::Medium;
};

StyleChoice& CurrentStyleChoice() {
  static StyleChoice choice;
  return choice;
}

// A normal draw (mean 0, standard deviation 1) from the game's generator.
float Normal() {
  // The Box-Muller transform. The floor on u1 keeps log away from 0 and bounds the draw: at 1e-6
  // the root is about 5.26, the largest error in standard deviations.
  const float u1 = std::max(engine::Random::Value(), 1e-6f);
  const float u2 = engine::Random::Value();
  return std::sqrt(-2.0f * std::log(u1)) * std::cos(glm::two_pi<float>() * u2);
}

// The turn of the local side's current ball, as the computer's choice needs it. The referee has
// counted the ball on the spot by now; the choice counts it as still to come.
std::optional<ComputerAi::Turn> LocalTurn() {
  const Ball* ball = Ball::Last();
  const Referee* referee = Referee::Instance();
  if (!ball || !referee)
    return std::nullopt;
  ComputerAi::Turn turn;
  turn.side = LocalPlayerRole::LocalSide();
  turn.scoreOpponent = Player::CurrentScoreEnemy();
  // With the side's last ball on the spot the referee reports 0 left and the turn says 1. The
  // little ball adds nothing.
  turn.ownBallsLeft = referee->BallsLeftMe() + (ball->IsLittleBall() ? 0 : 1);
  turn.opponentBallsLeft = referee->BallsLeftEnemy();
  return turn;
}

// The throw kind on the HUD's toggles (not for the little ball).
void SetThrowKind(bool lob, bool backSpin) {
  HUD* hud = HUD::Instance();
  const Ball* ball = Ball::Last();
  if (!hud || !ball || ball->IsLittleBall())
    return;
  // The toggle of the chosen kind is only switched on here; the other one is not touched.
  if (engine::Toggle* lobToggle = hud->ToggleLob(); Usable(lobToggle) && lob)
    lobToggle->SetIsOn(true);
  if (engine::Toggle* tossToggle = hud->ToggleToss(); Usable(tossToggle) && !lob)
    tossToggle->SetIsOn(true);
  // Written both ways, so back spin left on by an earlier turn is cleared, and a toss turns it
  // off.
  if (engine::Toggle* spin = hud->ToggleBackSpin(); Usable(spin))
    spin->SetIsOn(lob && backSpin);
}

}  // namespace

void Autoplay::SetEnabled(bool enabled) {
  EnabledFlag() = enabled;
}
bool Autoplay::Enabled() {
  return EnabledFlag();
}

void Autoplay::SetStyle(Style style, GameManager::Difficulty level) {
  CurrentStyleChoice() = {style, level};
}
Autoplay::Style Autoplay::CurrentStyle() {
  return CurrentStyleChoice().style;
}
GameManager::Difficulty Autoplay::Level() {
  return CurrentStyleChoice().level;
}

std::optional<std::vector<Autoplay::RestartAt>> Autoplay::ParseRestarts(std::string_view text) {
  std::vector<RestartAt> out;
  // Tracks whether another item is due rather than whether text remains, so a trailing comma
  // fails: "ball:5," leaves an empty second item, which has no colon.
  bool more = !text.empty();
  while (more) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    more = comma != std::string_view::npos;
    text = more ? text.substr(comma + 1) : std::string_view();
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos)
      return std::nullopt;
    const std::string_view kind = item.substr(0, colon);
    const std::string_view number = item.substr(colon + 1);
    // One to three digits and nothing else, so stoi can neither throw nor overflow, and signs and
    // spaces are refused.
    if (number.empty() || number.size() > 3 ||
        number.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    RestartAt at;
    at.count = std::stoi(std::string(number));
    // Catches "0" and "000", which pass the digit test; valid counts are 1 to 999.
    if (at.count < 1)
      return std::nullopt;
    if (kind == "ball") {
      at.when = RestartAt::When::Ball;
    } else if (kind == "wait") {
      at.when = RestartAt::When::RoundWait;
    } else {
      return std::nullopt;
    }
    out.push_back(at);
  }
  if (out.empty())
    return std::nullopt;
  return out;
}

void Autoplay::SetRestarts(std::vector<RestartAt> restarts) {
  // Replaces the whole plan, so the position, the ball count and the number of presses made all
  // return to 0.
  Plan() = RestartPlan{std::move(restarts)};
}

int Autoplay::RestartsPressed() {
  return Plan().pressed;
}

void Autoplay::Awake() {
  prepared_ = engine::ScopedConnection<Ball&>(Ball::Notifications().prepared,
                                              [this](Ball& ball) { OnPrepared(ball); });
  roundScored_ = engine::ScopedConnection<const Player::RoundReport&>(
      Player::Events().roundScored, [this](const Player::RoundReport& report) { OnRoundScored(report); });
  StartRoutine("AutoplaySkipIntro", SkipIntro());
}

void Autoplay::OnDestroy() {
  // The handlers capture `this`, so the connections are given up with the component.
  prepared_ = {};
  roundScored_ = {};
}

void Autoplay::OnPrepared(Ball& ball) {
  if (const RestartAt* at = NextRestart(); at && LocalPlayerRole::IsHost()) {
    // The order of the tests matters: the count goes up only when a Ball entry is next. For
    // "ball:5" the fifth prepared ball schedules the press, and moving `next` on at once keeps
    // that entry from firing twice.
    if (at->when == RestartAt::When::Ball && ++Plan().ballsSinceStart == at->count) {
      ++Plan().next;
      Plan().ballsSinceStart = 0;
      StartRoutine("AutoplayRestart", PressRestart(kRestartAfterBallSeconds));
    }
  }
  if (!ball.IsMyBall())
    return;
  // A routine still waiting from the previous ball would otherwise press or throw during this one.
  StopRoutine("AutoplayTurn");
  switch (CurrentStyle()) {
    case Style::Default:
      StartRoutine("AutoplayTurn", PlayTurn());
      break;
    case Style::Computer:
      StartRoutine("AutoplayTurn", PlayAsComputer());
      break;
    case Style::Person:
      StartRoutine("AutoplayTurn", PlayAsPerson());
      break;
  }
}

engine::Routine Autoplay::PlayAsComputer() {
  co_await engine::WaitSeconds(kThinkSeconds);
  // Looked up after the wait, so the choice uses the state at the moment of throwing; with no
  // player, ball or referee the turn ends without a throw.
  Player* local = Player::Local();
  std::optional<ComputerAi::Turn> turn = LocalTurn();
  if (!local || !turn)
    co_return;
  turn->difficulty = Level();
  glm::vec3 aim(0.0f);
  bool lob = false;
  bool backSpin = false;
  ComputerAi::ComputeForceFor(*turn, aim, lob, backSpin, ComputerAi::EngineDraws());
  SetThrowKind(lob, backSpin);
  local->aimPosition = aim;
  // Goes past the throw button and the wandering marker. Only the aim is passed, so the throw kind
  // is put on the toggles beforehand.
  local->ThrowBallAt(aim);
}

engine::Routine Autoplay::PlayAsPerson() {
  co_await engine::WaitSeconds(
      engine::Random::Range(static_cast<float>(kPersonThinkMin), static_cast<float>(kPersonThinkMax)));
  Player* local = Player::Local();
  std::optional<ComputerAi::Turn> turn = LocalTurn();
  if (!local || !turn)
    co_return;
  turn->difficulty = GameManager::Difficulty::Medium;
  // Takes the computer's own spread out of the choice, since the drag errors below stand in for
  // it.
  turn->spreadFactor = 0.0f;
  glm::vec3 wanted(0.0f);
  bool lob = false;
  bool backSpin = false;
  ComputerAi::ComputeForceFor(*turn, wanted, lob, backSpin, ComputerAi::EngineDraws());
  // Where the drag puts the aim: off the wanted point, more so far away and along the court.
  const float distance =
      glm::length(glm::vec2(wanted.x - Ball::kThrowingSpot.x, wanted.z - Ball::kThrowingSpot.z));
  glm::vec3 dragged = wanted;
  // At 10 m the standard deviation is 0.03 + 0.01 x 10 = 0.13 m across the court and 0.03 + 0.02 x
  // 10 = 0.23 m along it.
  dragged.x += Normal() * (kDragErrorBase + kDragErrorLateral * distance);
  dragged.z += Normal() * (kDragErrorBase + kDragErrorDepth * distance);
  SetThrowKind(lob, false);
  // The errors go in before the correction, so the marker is compared below with the corrected
  // point.
  local->aimPosition = PlayGround::FixAimPosition(dragged);
  // Watches the marker wander and presses as it comes by the point, a reaction late.
  const double giveUpAt = World().Clock().GameTime() + kPersonGiveUp;
  // Checks once per frame. Coming within tolerance, running out of time and having no ground all
  // lead on to the press.
  while (World().Clock().GameTime() < giveUpAt) {
    const PlayGround* ground = PlayGround::Instance();
    if (!ground)
      break;
    const glm::vec3 marker = ground->AimPosition();
    // Height is ignored; only the distance on the court's plane counts.
    if (glm::length(glm::vec2(marker.x - local->aimPosition.x, marker.z - local->aimPosition.z)) <
        kPressTolerance)
      break;
    co_await engine::NextFrame();
  }
  co_await engine::WaitSeconds(kReaction);
  PressThrow();
  // Read after the first press; when it is set, the throw needs a second one.
  if (Player::aim2DSecond) {
    co_await engine::WaitSeconds(kSecondPressSeconds);
    PressThrow();
  }
}

void Autoplay::OnRoundScored(const Player::RoundReport& report) {
  const RestartAt* at = NextRestart();
  if (!at || !LocalPlayerRole::IsHost() || at->when != RestartAt::When::RoundWait)
    return;
  // Only a round without a winner, with exactly the planned number, triggers the press.
  if (report.winner != BallOwner::None || report.round != at->count)
    return;
  ++Plan().next;
  // A Ball entry that follows starts counting from here.
  Plan().ballsSinceStart = 0;
  StartRoutine("AutoplayRestart", PressRestart(kRestartInWaitSeconds));
}

engine::Routine Autoplay::PressRestart(double afterSeconds) {
  co_await engine::WaitSeconds(afterSeconds);
  HUD* hud = HUD::Instance();
  // Without a HUD or button nothing is pressed or counted, though the plan has already moved past
  // this entry.
  if (engine::Button* restart = hud ? hud->ButtonRestart() : nullptr) {
    ++Plan().pressed;
    // Restart is in the pause panel, which the pause button opens first.
    if (DropDownControl* pause = hud->DropDownPause())
      pause->Show();
    restart->Click();
  }
}

engine::Routine Autoplay::SkipIntro() {
  co_await engine::WaitSeconds(kSkipIntroSeconds);
  // Playing as the computer at a level, it takes a set as the computer at that level does,
  // before the intro's end announces it.
  const CountDown* intro = CountDown::Instance();
  if (CurrentStyle() == Style::Computer && intro && intro->IsCounting()) {
    // When no set is found for the level, the side keeps the one it has.
    if (const BallCharacteristics* set = BallCharacteristics::GetRandomOfLevel(Level())) {
      if (LocalPlayerRole::LocalSide() == BallOwner::Server) {
        BallCharacteristics::SetServer(set->Id());
      } else {
        BallCharacteristics::SetClient(set->Id());
      }
    }
  }
  const CountDown* countDown = CountDown::Instance();
  const HUD* hud = HUD::Instance();
  engine::Button* skip = hud ? hud->ButtonSkipIntro() : nullptr;
  // Applies to all styles, and only while the count is still running.
  if (countDown && countDown->IsCounting() && skip)
    skip->Click();
}

engine::Routine Autoplay::PlayTurn() {
  co_await engine::WaitSeconds(kThinkSeconds);
  // If nothing can be chosen, the controls stay as they are and the button is still pressed.
  Choose();
  PressThrow();
  if (Player::aim2DSecond) {
    co_await engine::WaitSeconds(kSecondPressSeconds);
    PressThrow();
  }
}

void Autoplay::Choose() {
  Player* local = Player::Local();
  // The difficulty stays as LocalTurn leaves it, whereas the other two styles set their own.
  const std::optional<ComputerAi::Turn> turn = LocalTurn();
  if (!local || !turn)
    return;
  glm::vec3 aim(0.0f);
  bool lob = false;
  bool backSpin = false;
  ComputerAi::ComputeForceFor(*turn, aim, lob, backSpin, ComputerAi::EngineDraws());
  local->aimPosition = aim;
  SetThrowKind(lob, backSpin);
}

void Autoplay::PressThrow() {
  if (HUD* hud = HUD::Instance()) {
    if (engine::Button* button = hud->ButtonThrow())
      button->Click();
  }
}

}  // namespace bocce
