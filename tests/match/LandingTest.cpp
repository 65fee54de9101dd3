// Where thrown balls come to rest, over a hundred real throws per case on the headless court,
// the ball sets taken in turn (LandingStudy; the landing benchmark reports the same samples).
#include <gtest/gtest.h>

#include "LandingStudy.h"

namespace bocce {
namespace {

constexpr int kSample = 100;

TEST(Landing, ALobOntoEmptySandStaysNearWhereItLandsAndOnTheCourt) {
  const LandingStudy::SandLobs lobs = LandingStudy::LobsOntoSand(kSample, 101);
  ASSERT_EQ(lobs.throws, kSample);
  EXPECT_LT(LandingStudy::Max(lobs.restFromTouchDown), 1.5f);
  EXPECT_EQ(lobs.leftCourt, 0);
}

TEST(Landing, AHardLobThatHitsItsBallStaysNearTheSpotAndTheHitBallTravels) {
  const LandingStudy::HitLobs lobs = LandingStudy::HardLobsThatHit(kSample, 20 * kSample, 202);
  ASSERT_EQ(static_cast<int>(lobs.throwerFromHitSpot.size()), kSample) << "of " << lobs.throws << " lobs";
  EXPECT_LT(LandingStudy::Median(lobs.throwerFromHitSpot), 0.8f);
  // The knock is still a knock: the struck ball is driven well away from its place.
  EXPECT_GT(LandingStudy::Median(lobs.hitBallTravel), 1.0f);
}

TEST(Landing, ATossOnAnEmptyCourtRestsOnItsAim) {
  const LandingStudy::Tosses tosses = LandingStudy::TossesOnEmptyCourt(kSample, 303);
  ASSERT_EQ(tosses.throws, kSample);
  EXPECT_LT(LandingStudy::Max(tosses.restFromAim), 0.02f);
}

}  // namespace
}  // namespace bocce
