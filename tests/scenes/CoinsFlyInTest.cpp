// Coins paid fly into the coins counter: one coin per coin up to a dozen, each landing on the
// counter; spending sends none; and the flight pays nothing itself, so a payment shows
// in the profile exactly once however many coins are in the air.
#include <gtest/gtest.h>

#include "economy/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBurst.h"
#include "scenes/shared/CoinsFlyIn.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

class CoinsFlyInTest : public testing_support::UiFixture {
 protected:
  void SetUp() override {
    Settings::ResetForTesting();
    Settings::Data().SetPointsCoins(0, 5);
    counter = &engine::UiBuilder::CreateText(Root(), "TextCoins", Box::At({1, 1}, {-40, -30}, {80, 40}), "5");
    burst = &engine::UiBuilder::CreateRect(Root(), "CoinBurst", Box::Fill())
                 .Owner()
                 .AddComponent<engine::UiBurst>();
    CoinsFlyIn& fly = burst->Owner().AddComponent<CoinsFlyIn>();
    fly.target = engine::Ref<engine::Text>(*counter);
    fly.burst = engine::Ref<engine::UiBurst>(*burst);
    Frames(1);
  }
  void TearDown() override { Settings::ResetForTesting(); }

  engine::Text* counter = nullptr;
  engine::UiBurst* burst = nullptr;
};

TEST_F(CoinsFlyInTest, EachCoinPaidFliesIntoTheCounterAndNothingIsPaidTwice) {
  struct Case {
    int paid;
    int flying;
  };
  int coins = 5;
  for (const Case c : {Case{3, 3}, Case{40, CoinsFlyIn::kMaxCoins}, Case{-7, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.paid);
    const int arrivedBefore = burst->Arrived();
    Settings::Data().AddPointsCoins(0, c.paid);
    coins += c.paid;
    Frames(1);
    EXPECT_EQ(burst->Alive(), c.flying);
    // Coins on their way stop where the counter is, and the profile holds the payment once.
    Frames(120);
    EXPECT_EQ(burst->Alive(), 0);
    EXPECT_EQ(burst->Arrived() - arrivedBefore, c.flying);
    EXPECT_EQ(Settings::Data().GetCoins(), coins);
  }
}

}  // namespace
}  // namespace bocce
