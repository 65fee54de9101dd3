#pragma once

#include <cstdint>

#include "services/BallOwner.h"

namespace bocce {

// The points the local player earns in the match in progress, and the award for its result.
// Ten points make a coin. Nothing is stored until Save, which moves everything into the profile.
// Points, like the profile's totals and match counts, stop at the 32-bit limit instead of wrapping.
//
// The mode is read from GameManager::Instance(); when there is none (no runtime, or the
// application is quitting) the defaults hold: single player at Easy.
class ScoreManager {
 public:
  // Points of the current match not yet saved.
  static std::int32_t Points();
  static void SetPoints(std::int32_t points);
  // Points / 10, truncated toward zero.
  static std::int32_t Coins();

  // The award for one resting throw that ended `distance` metres from its target (the little ball
  // for a toss, the hit ball for a lob): 50 below 0.1, then 10 less for every further 0.1, and
  // nothing from 0.5 on. Worked in single precision, so a boundary is where the float arithmetic
  // puts it. A negative or not-a-number distance is no real distance and earns nothing.
  static std::int32_t ThrowPoints(float distance);

  static void Add(std::int32_t points);
  // The result award. No winner (a lost connection): 100 in online play, else nothing. A winner:
  // in networked play 200 for a win and 50 for a loss, against the computer by the difficulty.
  static void Add(BallOwner winner);
  // Adds Points and Coins to the profile, counts a win or a loss unless `winner` is None, saves
  // the profile with a cloud merge and clears Points.
  static void Save(BallOwner winner);
  static void Clear();
};

}  // namespace bocce
