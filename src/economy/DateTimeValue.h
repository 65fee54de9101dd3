#pragma once

#include <cstdint>

namespace bocce {

// The kind of a stored date-time, as the profile file keeps it in the top two bits.
enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A date-time as the profile file stores it: 100-nanosecond ticks since 0001-01-01 00:00:00 and a
// kind. Kept raw so that reading and writing a file gives back exactly the same 64 bits.
struct DateTimeValue {
  // The last tick of 9999-12-31, the largest date-time a file may hold.
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

  std::int64_t Ticks = 0;
  DateTimeKind Kind = DateTimeKind::Unspecified;

  bool operator==(const DateTimeValue&) const = default;
};

}  // namespace bocce
