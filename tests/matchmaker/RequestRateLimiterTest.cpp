// The rate limiter's table under a flood of distinct addresses: it never grows past its cap,
// a new client still gets in, and an address that keeps hammering stays capped.
#include <gtest/gtest.h>

#include "matchmaker/RequestRateLimiter.h"

namespace matchmaker {
namespace {

std::string Address(std::size_t i) {
  return "10." + std::to_string(i >> 16 & 255) + "." + std::to_string(i >> 8 & 255) + "." +
         std::to_string(i & 255);
}

TEST(RequestRateLimiterTest, AFloodOfNewAddressesNeitherLocksOutTheNextClientNorGrowsTheTable) {
  ManualClock clock;
  RequestRateLimiter limiter(clock, 5);
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(limiter.Allow("192.168.0.1"));
  const std::size_t flood = RequestRateLimiter::kMaxAddresses + 2000;
  for (std::size_t i = 0; i < flood; ++i) {
    // The hammering address is heard from all the while, so it is never the one forgotten.
    if (i % 1000 == 0) {
      EXPECT_FALSE(limiter.Allow("192.168.0.1")) << "after " << i << " other addresses";
    }
    limiter.Allow(Address(i));
  }
  EXPECT_EQ(limiter.Addresses(), RequestRateLimiter::kMaxAddresses);
  EXPECT_TRUE(limiter.Allow("192.168.0.2"));
  EXPECT_FALSE(limiter.Allow("192.168.0.1"));
}

}  // namespace
}  // namespace matchmaker
