#pragma once

#include <string>
#include <string_view>

namespace matchmaker {

// Seat tokens: 128 bits from the kernel's random source as 32 lower-case hexadecimal characters.
// The service keeps only their SHA-256 digests, so a copy of its state (memory or Redis) names
// no seat that could be taken over; tokens are never logged.
class SeatToken {
 public:
  static std::string Make();
  static std::string Digest(std::string_view token);
  // 32 characters of [0-9a-f] exactly.
  static bool WellFormed(std::string_view token);
};

}  // namespace matchmaker
