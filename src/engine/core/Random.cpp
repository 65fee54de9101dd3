/*
 * One xoshiro256** generator behind every draw. Seed fills its four state words, NextBits advances
 * them, and the float, integer and circle draws are all built on NextBits. They share a single
 * sequence, so adding or removing a draw anywhere shifts all later results for the same seed.
 */
#include "engine/core/Random.h"

#include <array>

namespace engine {
namespace {

struct Xoshiro256 {
  std::array<std::uint64_t, 4> s{};
  std::uint64_t seed = 0;

  static std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  void Reseed(std::uint64_t value) {
    seed = value;
    std::uint64_t x = value;
    // SplitMix advances x on each call, so one seed gives four different words; an all-zero state
    // would yield zeros forever.
    for (auto& word : s)
      word = SplitMix(x);
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Xoshiro256& Generator() {
  // Without a call to Seed, each run starts from this fixed seed and repeats the same draws.
  static Xoshiro256 generator = [] {
    Xoshiro256 g;
    g.Reseed(0x5EEDB0CCEULL);
    return g;
  }();
  return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  Generator().Reseed(seed);
}

std::uint64_t Random::CurrentSeed() {
  return Generator().seed;
}

std::uint64_t Random::NextBits() {
  return Generator().Next();
}

float Random::Value() {
  // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes both 0 and 1 reachable.
  constexpr float kMax = static_cast<float>((1u << 24) - 1u);
  // The shift keeps the top 24 bits, which a float holds exactly.
  return static_cast<float>(NextBits() >> 40) / kMax;
}

float Random::Range(float min, float max) {
  const float v = min + (max - min) * Value();
  // Rounding may step just past an end; keep the result inside [min, max].
  if (min <= max)
    return v < min ? min : (v > max ? max : v);
  // Reached when min is above max: the ends swap roles.
  return v < max ? max : (v > min ? min : v);
}

int Random::Range(int min, int max) {
  if (max <= min)
    return min;
  // Widened first, because max - min can overflow an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps the draw unbiased for spans that do not divide 2^64.
  const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % span);
  std::uint64_t bits = NextBits();
  while (bits >= limit)
    bits = NextBits();
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(bits % span));
}

glm::vec2 Random::InsideUnitCircle() {
  // Points in the square's corners are thrown away, so the number of draws used varies from call
  // to call.
  for (;;) {
    const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y < 1.0f)
      return p;
  }
}

}  // namespace engine
