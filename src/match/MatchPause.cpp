/*
 * Stops the clock with a zero time scale; paused_ keeps a second Pause from saving that zero as
 * scaleBefore_.
 */
#include "match/MatchPause.h"

#include "engine/core/Time.h"

namespace bocce {

void MatchPause::Pause(engine::Time& clock) {
  if (paused_)
    return;
  paused_ = true;
  scaleBefore_ = clock.TimeScale();
  clock.SetTimeScale(0.0f);
}

void MatchPause::Resume(engine::Time& clock) {
  if (!paused_)
    return;
  paused_ = false;
  clock.SetTimeScale(scaleBefore_);
}

}  // namespace bocce
