/*
 * Checks tick counts against calendar dates, and that adding seconds is clamped to the supported
 * range.
 */
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"

namespace engine {
namespace {

TEST(DateTimeTest, CalendarDatesRoundTripThroughTicks) {
  struct Case {
    int y, m, d;
    std::int64_t ticks;
  };
  const Case cases[] = {
      {1, 1, 1, 0},
      {1970, 1, 1, DateTime::kUnixEpochTicks},
      {2000, 2, 29, 630'873'792'000'000'000},
      {2026, 12, 23, 639'335'808'000'000'000},
      {9999, 12, 31, DateTime::kMaxTicks - DateTime::kTicksPerDay + 1},
  };
  for (const auto& c : cases) {
    const DateTime t = DateTime::FromDate(c.y, c.m, c.d);
    EXPECT_EQ(t.Ticks(), c.ticks) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.m);
    EXPECT_EQ(t.Day(), c.d);
  }
}

TEST(DateTimeTest, NowIsLocalAndArithmeticStaysInRange) {
  const DateTime now = DateTime::Now();
  EXPECT_EQ(now.GetKind(), DateTime::Kind::Local);
  EXPECT_GE(now.Year(), 2024);
  // A day of tolerance leaves room for any zone's offset from UTC.
  EXPECT_NEAR(DateTime::UtcNow().SecondsSince(now), 0.0, 86400.0);
  const DateTime later = now.AddSeconds(90.5);
  EXPECT_NEAR(later.SecondsSince(now), 90.5, 1e-6);
  EXPECT_EQ(now.Date().Day(), now.Day());
  // Both ends saturate rather than wrap or fail.
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-10).Ticks(), 0);
  EXPECT_EQ(DateTime::FromDate(9999, 12, 31).AddSeconds(1e9).Ticks(), DateTime::kMaxTicks);
  // 3723 s are 3600 + 2 * 60 + 3, hence 01:02:03.
  EXPECT_EQ(DateTime::FromDate(2026, 12, 23, DateTime::Kind::Utc).AddSeconds(3723).ToIsoString(),
            "2026-12-23T01:02:03.0000000Z");
}

}  // namespace
}  // namespace engine
