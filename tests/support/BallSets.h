#pragma once

// Ball sets of the catalogue that tests pick by id, and the local player's remaining perk uses
// read in one go.

#include <array>

#include "economy/BallCharacteristics.h"

namespace testing_support {

inline constexpr const char* kRubber = "f457b606-eb93-4ed2-bd2f-21034c20c75d";
inline constexpr const char* kSpring = "f7e71c91-56e8-44a5-a064-7b11affd75c4";
inline constexpr const char* kRock = "69187e82-216f-4015-bb50-ff76ec735e1e";
inline constexpr const char* kIron = "00057a35-a963-409e-b5f0-b19e4de9eaba";
inline constexpr const char* kSteel = "0017b5e5-994a-4a70-b821-099e3295fd60";

// Focus toss, focus lob, steady toss, steady lob, backspin.
using Perks = std::array<int, 5>;

inline Perks PerksLeft() {
  using bocce::BallCharacteristics;
  return {BallCharacteristics::FocusTossAimLeft(), BallCharacteristics::FocusLobAimLeft(),
          BallCharacteristics::SteadyTossAimLeft(), BallCharacteristics::SteadyLobAimLeft(),
          BallCharacteristics::BackSpinLeft()};
}

}  // namespace testing_support
