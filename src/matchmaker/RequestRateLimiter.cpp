/*
 * Each address has a token bucket in a list kept in order of use, and a map leads from the address
 * to its list node; both change together under one mutex.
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
  // At most every ten seconds, full buckets are dropped. A new bucket also starts full, so
  // forgetting them changes no later answer.
  if (now - lastSweep_ >= 10.0) {
    for (auto it = byUse_.begin(); it != byUse_.end();) {
      if (it->bucket.Full(now)) {
        entries_.erase(it->address);
        it = byUse_.erase(it);
      } else {
        ++it;
      }
    }
    lastSweep_ = now;
  }
  auto found = entries_.find(address);
  if (found == entries_.end()) {
    if (entries_.size() >= kMaxAddresses) {
      entries_.erase(byUse_.back().address);
      byUse_.pop_back();
    }
    // With perSecond_ 5 the bucket starts at 10, so ten requests at once pass and the eleventh is
    // refused.
    byUse_.push_front(Entry{address, TokenBucket(perSecond_, 2 * perSecond_, now)});
    found = entries_.emplace(address, byUse_.begin()).first;
  } else {
    // splice moves the node without invalidating the iterator that the map holds.
    byUse_.splice(byUse_.begin(), byUse_, found->second);
  }
  return found->second->bucket.Take(1, now);
}

std::size_t RequestRateLimiter::Addresses() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace matchmaker
