#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "matchmaker/Clock.h"
#include "matchmaker/TokenBucket.h"

namespace matchmaker {

// At most `perSecond` requests a second from one address (bursts of twice that). The table
// forgets addresses whose bucket has filled up again, so it stays small; when it still holds
// kMaxAddresses, the address heard from longest ago makes room for the new one (its bucket has
// had the longest to refill, so forgetting it lets the least through), so that a flood of new
// addresses never locks out the next client.
class RequestRateLimiter {
 public:
  static constexpr std::size_t kMaxAddresses = 100000;

  RequestRateLimiter(const Clock& clock, double perSecond);

  bool Allow(const std::string& address);
  std::size_t Addresses() const;

 private:
  struct Entry {
    std::string address;
    TokenBucket bucket;
  };

  const Clock& clock_;
  const double perSecond_;
  mutable std::mutex mutex_;
  std::list<Entry> byUse_;  // most recently heard first
  std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
  double lastSweep_ = 0;
};

}  // namespace matchmaker
