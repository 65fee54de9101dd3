/*
 * Counts refusals per sender over an interval, so that repeats end up as one warning instead of
 * many. Note returns true for the first few of a sender's interval and merely counts the rest;
 * Flush logs that surplus once the interval ends. No timer runs here, so a summary waits for the
 * next Note or Flush.
 */
#include "engine/net/RefusalSummary.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

RefusalSummary::RefusalSummary(std::string prefix) : prefix_(std::move(prefix)) {}

bool RefusalSummary::Note(const std::string& sender, double nowSeconds) {
  // Expired accounts go first, so this refusal opens a new interval and their places are free for
  // new senders.
  Flush(nowSeconds);
  const bool known = accounts_.count(sender) != 0;
  // Once the table is full, new senders share one account, which bounds its size.
  const std::string& key = known || accounts_.size() < kMaxSenders ? sender : std::string(kOtherSenders);
  auto [it, added] = accounts_.try_emplace(key);
  if (added)
    it->second.since = nowSeconds;
  ++it->second.seen;
  it->second.last = nowSeconds;
  return it->second.seen <= kReportedInFull;
}

void RefusalSummary::Flush(double nowSeconds) {
  for (auto it = accounts_.begin(); it != accounts_.end();) {
    // A clock that went back (a test's, or a changed wall clock) also ends the interval.
    const double age = nowSeconds - it->second.since;
    if (age >= kIntervalSeconds || age < 0.0) {
      Summarise(it->first, it->second);
      it = accounts_.erase(it);
    } else {
      ++it;
    }
  }
}

std::uint64_t RefusalSummary::Pending() const {
  std::uint64_t pending = 0;
  for (const auto& [sender, account] : accounts_)
    pending += account.seen > kReportedInFull ? account.seen - kReportedInFull : 0;
  return pending;
}

void RefusalSummary::Summarise(const std::string& sender, const Account& account) const {
  if (account.seen <= kReportedInFull)
    return;
  // Rounded up and at least 1: 2.3 s reads as 3, a burst at one instant as 1.
  const double span = std::max(1.0, std::ceil(account.last - account.since));
  Log::Warning(prefix_ + "refused " + std::to_string(account.seen - kReportedInFull) +
               " more datagrams from " + sender + " in " + std::to_string(static_cast<long long>(span)) +
               " s");
}

}  // namespace engine
