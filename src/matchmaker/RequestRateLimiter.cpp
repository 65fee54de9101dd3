/*
 * Gives each address its own token bucket, all under one mutex; a rate of zero or less turns the
 * limit off.
 */
#include "matchmaker/RequestRateLimiter.h"

namespace matchmaker {

RequestRateLimiter::RequestRateLimiter(const Clock& clock, double perSecond)
    : clock_(clock), perSecond_(perSecond), lastSweep_(clock.Now()) {}

bool RequestRateLimiter::Allow(const std::string& address) {
  if (perSecond_ <= 0)
    return true;
  const double now = clock_.Now();
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ >= 10.0) {
    // A full bucket equals a new one, so dropping it changes no answer. At 5 a second, both hold
    // 10 requests.
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = it->second.Full(now) ? buckets_.erase(it) : std::next(it);
    lastSweep_ = now;
  }
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= kMaxAddresses)
      return false;
    it = buckets_.emplace(address, TokenBucket(perSecond_, 2 * perSecond_, now)).first;
  }
  return it->second.Take(1, now);
}

}  // namespace matchmaker
