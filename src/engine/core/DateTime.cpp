/*
 * Converts between ticks and calendar dates and reads the system clock. DaysFromCivil and
 * CivilDate are inverses that count years from March, which puts the leap day last. Now answers
 * the test override when there is one; UtcNow ignores it.
 */
#include "engine/core/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to the given proleptic Gregorian date (H. Hinnant's days_from_civil,
// shifted from the 1970 epoch).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 gives era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  const std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  return daysSince1970 + DateTime::kUnixEpochTicks / DateTime::kTicksPerDay;
}

std::optional<DateTime>& NowOverride() {
  static std::optional<DateTime> now;
  return now;
}

}  // namespace

void DateTime::SetNowForTesting(std::optional<DateTime> localNow) {
  // Only the kind changes; the ticks of a UTC value are not shifted to local time.
  if (localNow)
    localNow = DateTime(localNow->Ticks(), Kind::Local);
  NowOverride() = localNow;
}

DateTime DateTime::Now() {
  if (NowOverride())
    return *NowOverride();
  const auto now = std::chrono::system_clock::now();
  const std::int64_t micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Seconds east of UTC, daylight saving included. At UTC+2 it is 7200, which adds 72'000'000'000
  // ticks below, since a microsecond is 10 ticks.
  const std::int64_t offset = local.tm_gmtoff;
  return DateTime(kUnixEpochTicks + (micros + offset * 1'000'000) * 10, Kind::Local);
}

DateTime DateTime::UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::int64_t micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  return DateTime(kUnixEpochTicks + micros * 10, Kind::Utc);
}

// A day past the month's end runs into the next month: April 31 gives the same ticks as May 1.
DateTime DateTime::FromDate(int year, int month, int day, Kind kind) {
  return DateTime(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kTicksPerDay, kind);
}

void DateTime::CivilDate(int& year, int& month, int& day) const {
  // civil_from_days, on days since 1970.
  const std::int64_t z = ticks_ / kTicksPerDay - kUnixEpochTicks / kTicksPerDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing. The last day of an era, 146096, becomes 145999 and
  // gives year 399; a plain division by 365 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March: 0 is March, 11 is February.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the March-based year, as January and February belong to the next civil year.
  year = static_cast<int>(y + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

int DateTime::Year() const {
  int y, m, d;
  CivilDate(y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilDate(y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilDate(y, m, d);
  return d;
}

DateTime DateTime::AddSeconds(double seconds) const {
  // The delta is rounded to whole ticks on its own: a double holds today's tick count only to
  // about 100 ticks.
  const double delta = seconds * static_cast<double>(kTicksPerSecond);
  // Only NaN differs from itself; it leaves the time unchanged.
  if (!(delta == delta))
    return *this;
  // Both limits are tested as doubles first, so an infinite or huge delta never reaches llround,
  // which could not represent it.
  if (delta >= static_cast<double>(kMaxTicks - ticks_))
    return DateTime(kMaxTicks, kind_);
  if (delta <= -static_cast<double>(ticks_))
    return DateTime(0, kind_);
  return DateTime(ticks_ + static_cast<std::int64_t>(std::llround(delta)), kind_);
}

std::string DateTime::ToIsoString() const {
  int y, m, d;
  CivilDate(y, m, d);
  const std::int64_t inDay = ticks_ % kTicksPerDay;
  const std::int64_t secs = inDay / kTicksPerSecond;
  // Below 10'000'000, so seven digits with leading zeros are exact: half a second prints as
  // .5000000.
  const std::int64_t frac = inDay % kTicksPerSecond;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%07lld%s", y, m, d,
                static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                static_cast<long long>(secs % 60), static_cast<long long>(frac),
                kind_ == Kind::Utc ? "Z" : "");
  return buffer;
}

}  // namespace engine
