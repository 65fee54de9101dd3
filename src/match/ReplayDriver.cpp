/*
 * Listens for balls being prepared, checks each against the recorder's next throw, and on a match
 * starts a routine that waits out the recorded steps and hands the throw to the local player. A
 * second routine, started on waking, clicks the intro away if its countdown still runs.
 */
#include "match/ReplayDriver.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/MatchRecorder.h"
#include "match/Player.h"
#include "match/hud/CountDown.h"
#include "match/hud/HUD.h"

namespace bocce {

void ReplayDriver::Awake() {
  prepared_ = engine::ScopedConnection<Ball&>(Ball::Notifications().prepared,
                                              [this](Ball& ball) { OnPrepared(ball); });
  StartRoutine("ReplaySkipIntro", SkipIntro());
}

void ReplayDriver::OnDestroy() {
  prepared_ = {};
}

void ReplayDriver::OnPrepared(Ball& ball) {
  const ReplayRecord::Throw* next = MatchRecorder::NextThrow();
  if (!next || next->side != ball.Owner() || next->littleBall != ball.IsLittleBall()) {
    MatchRecorder::NoteWrongBall(ball);
    return;
  }
  // One wait at a time: another prepared ball drops the pending throw and counts from its own
  // start.
  StopRoutine("ReplayThrow");
  StartRoutine("ReplayThrow", ThrowWhenDue(World().Clock().FixedTime()));
}

// For 65 steps the throw comes once 1.3 s of fixed time have passed. Rounding matters: a quotient
// of 64.9999 must count as 65, not 64.
engine::Routine ReplayDriver::ThrowWhenDue(double preparedAt) {
  const ReplayRecord::Throw* next = MatchRecorder::NextThrow();
  if (!next)
    co_return;
  const ReplayRecord::Throw planned = *next;
  // Counted in physics steps, not frames or seconds: the steps are what the balls feel, and a
  // window at another playback speed runs the same steps in other frames.
  while (std::llround((World().Clock().FixedTime() - preparedAt) / 0.02) < planned.steps)
    co_await engine::NextFrame();
  if (Player* local = Player::Local())
    local->ThrowRecorded(planned);
}

engine::Routine ReplayDriver::SkipIntro() {
  co_await engine::WaitSeconds(kSkipIntroSeconds);
  const CountDown* countDown = CountDown::Instance();
  const HUD* hud = HUD::Instance();
  engine::Button* skip = hud ? hud->ButtonSkipIntro() : nullptr;
  if (countDown && countDown->IsCounting() && skip)
    skip->Click();
}

}  // namespace bocce
