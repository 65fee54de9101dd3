#pragma once

// The local player's turns in a headless match against the computer, played as a person plays
// them with only the HUD's buttons: skip the intro, wait for one's ball on the spot with the play
// layout in, press Throw (twice in the 2D aim: the first press stops the marker).

#include <functional>

#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "match/hud/HUD.h"

namespace bocce {

// The local player's ball lies still on the spot and the HUD is in its play layout.
inline bool MyBallWaits() {
  const Ball* ball = Ball::Last();
  return ball && ball->IsMyBall() && !ball->IsMoving() && HUD::Shown() == false;
}

// Presses "Skip intro" once the HUD shows it; false when it did not come within 2 s.
inline bool SkipIntro(MatchSession& match) {
  if (!match.RunUntil([] { return HUD::Instance() && HUD::Instance()->ButtonSkipIntro(); }, 2.0))
    return false;
  HUD::Instance()->ButtonSkipIntro()->Click();
  return true;
}

// Plays on, pressing Throw 1.2 s into each of the local player's turns (the layout's slides take
// a second), until `done`; false when that takes more than `maxSeconds` of game time.
inline bool ThrowUntil(MatchSession& match, const std::function<bool()>& done, double maxSeconds) {
  const double end = match.GameTime() + maxSeconds;
  while (!done() && match.GameTime() < end) {
    match.Frames(1);
    if (done() || !MyBallWaits())
      continue;
    match.Seconds(1.2);
    if (!done() && HUD::Instance() && HUD::Instance()->ButtonThrow()->Interactable())
      HUD::Instance()->ButtonThrow()->Click();
  }
  return done();
}

}  // namespace bocce
