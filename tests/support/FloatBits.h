#pragma once

#include <cstdint>
#include <cstring>

namespace testing_support {

// A float's IEEE bits and back, for tests that compare results bit for bit.
inline std::uint32_t FloatBits(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline float FloatFromBits(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace testing_support
