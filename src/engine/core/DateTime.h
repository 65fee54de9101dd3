#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A calendar time: 100-nanosecond ticks since 0001-01-01 00:00:00 and a kind telling whether
// the ticks are local time, UTC or unspecified. Comparisons look at the ticks only.
class DateTime {
 public:
  enum class Kind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // 9999-12-31 23:59:59.9999999, the last representable instant.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
  // Ticks of 1970-01-01 00:00:00.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  constexpr DateTime(std::int64_t ticks, Kind kind) : ticks_(ticks), kind_(kind) {}

  static constexpr DateTime MinValue() { return DateTime(0, Kind::Unspecified); }
  // The device's local time now (kind Local), or the instant set by SetNowForTesting.
  static DateTime Now();
  // Makes Now() answer `localNow` (kind Local) until cleared with nothing; tests drive the
  // calendar with it. Main thread only.
  static void SetNowForTesting(std::optional<DateTime> localNow);
  static DateTime UtcNow();
  // Midnight of the given day; kind as given. Month 1..12, day 1..31.
  static DateTime FromDate(int year, int month, int day, Kind kind = Kind::Local);

  constexpr std::int64_t Ticks() const { return ticks_; }
  constexpr Kind GetKind() const { return kind_; }

  // Midnight of the same day, same kind.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }
  int Year() const;
  int Month() const;
  int Day() const;
  // Clamped to the representable range.
  DateTime AddSeconds(double seconds) const;
  double SecondsSince(const DateTime& earlier) const {
    return static_cast<double>(ticks_ - earlier.ticks_) / static_cast<double>(kTicksPerSecond);
  }

  // "2026-12-23T07:16:33.0000000" followed by "Z" for UTC; for logs and the profile dump.
  std::string ToIsoString() const;

  friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.ticks_ <=> b.ticks_;
  }

 private:
  void CivilDate(int& year, int& month, int& day) const;

  std::int64_t ticks_ = 0;
  Kind kind_ = Kind::Unspecified;
};

}  // namespace engine
