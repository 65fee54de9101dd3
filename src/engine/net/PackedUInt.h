#pragma once

#include <cstdint>

namespace engine {

// An unsigned 32-bit value written in the packed form (7 bits a byte, small values short).
// Declaring a call parameter or a sync var with this type chooses that encoding; a plain
// std::int32_t is always written as four bytes.
struct PackedUInt {
  std::uint32_t value = 0;

  constexpr PackedUInt() = default;
  constexpr explicit PackedUInt(std::uint32_t v) : value(v) {}
  constexpr explicit operator std::uint32_t() const { return value; }
  friend constexpr bool operator==(PackedUInt, PackedUInt) = default;
};

}  // namespace engine
