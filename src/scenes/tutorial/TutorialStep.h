#pragma once

#include <cstdint>

namespace bocce {

// The tutorial's steps in the order a newcomer meets them: 0 to 11 in the match, 12 to 17 in the
// store. The numbers are reported to analytics ("step_index").
enum class TutorialStep : std::int32_t {
  ShowAimOption = 0,
  HowToAim = 1,
  HowToAim2D = 2,
  HowToThrow = 3,
  TryPerkFocus = 4,
  TryPerkSteady = 5,
  HowToThrowToss = 6,
  SwitchToLob = 7,
  PerkBackspin = 8,
  HowToThrowLob = 9,
  QuickRules = 10,
  EndOfPlayTutorial = 11,
  SelectBallsBox = 12,
  ClickCheckout = 13,
  ClickPurchase = 14,
  YouBoughtBalls = 15,
  EarnCoinsByWatchingAds = 16,
  EndOfStoreTutorial = 17,
};

}  // namespace bocce
