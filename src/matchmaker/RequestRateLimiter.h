#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "matchmaker/Clock.h"
#include "matchmaker/TokenBucket.h"

namespace matchmaker {

// At most `perSecond` requests a second from one address (bursts of twice that). The table
// forgets addresses whose bucket has filled up again, so it stays small; when it still holds
// kMaxAddresses, a new address is refused rather than let the table grow without bound.
class RequestRateLimiter {
 public:
  static constexpr std::size_t kMaxAddresses = 100000;

  RequestRateLimiter(const Clock& clock, double perSecond);

  bool Allow(const std::string& address);

 private:
  const Clock& clock_;
  const double perSecond_;
  std::mutex mutex_;
  std::unordered_map<std::string, TokenBucket> buckets_;
  double lastSweep_ = 0;
};

}  // namespace matchmaker
