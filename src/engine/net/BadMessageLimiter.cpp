/*
 * Judges refusals by two counts: a run that Accepted resets and a sliding window it leaves alone.
 */
#include "engine/net/BadMessageLimiter.h"

namespace engine {

bool BadMessageLimiter::Refused(double now) {
  ++inRow_;
  recent_.push_back(now);
  while (!recent_.empty() && recent_.front() <= now - kWindowSeconds)
    recent_.pop_front();
  return inRow_ > kLimit || static_cast<int>(recent_.size()) > kLimit;
}

}  // namespace engine
