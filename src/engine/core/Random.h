#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {

// The game's one uniform generator (xoshiro256**, seeded through splitmix64). The same seed
// gives the same draws on every machine, which is what makes `--seed` replay a headless match.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  static std::uint64_t CurrentSeed();

  // Uniform in [0, 1], both ends included.
  static float Value();
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform in [min, max); min when the range is empty.
  static int Range(int min, int max);
  // Uniform inside the unit circle (radius < 1).
  static glm::vec2 InsideUnitCircle();

  static std::uint64_t NextBits();
};

}  // namespace engine
