// The store's edges around its coins and its way in, headless with the calendar set by the test:
// the main menu's store badge follows the rewarded advertisement's cooldown and wiggles while
// shown; a store button that asks for the coin packs opens them at once; the "Buy coins" button
// stays dead while the purchase service could not start. Moves are taps on controls by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "economy/Purchaser.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalPurchaseService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scenes/GameSession.h"
#include "scenes/mainmenu/ButtonStore.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

using engine::DateTime;

const DateTime kNow = DateTime::FromDate(2026, 12, 24).AddSeconds(15 * 3600.0);

GameSession::Options Player(DateTime adCoinsCollected, std::function<void()> services = nullptr) {
  GameSession::Options options;
  options.profile = [adCoinsCollected](Settings::SaveData& profile) {
    profile.PlayerName = "Ada";
    profile.TutorialCompleted = true;
    profile.DailyLoginRewardLastCollectedTime = kNow;
    profile.AdsCoinsLastCollectedTime = adCoinsCollected;
  };
  options.beforeStart = [services](engine::Runtime&) {
    DateTime::SetNowForTesting(kNow);
    if (services)
      services();
  };
  return options;
}

void EnterMenu(GameSession& game) {
  ASSERT_TRUE(game.Started());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Seconds(0.5);
}

bool Interactable(GameSession& game, const std::string& name) {
  engine::SceneObject* object = game.Find(name);
  return object && object->GetComponent<engine::Button>()->Interactable();
}

struct BadgeCase {
  const char* name;
  double hoursSinceAdCoins;
  bool shown;
};

class StoreBadge : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(StoreBadge, ShowsWhileARewardedAdvertisementCanBeShownAndWigglesThenHides) {
  const BadgeCase& c = GetParam();
  GameSession game(Player(kNow.AddSeconds(-c.hoursSinceAdCoins * 3600.0)));
  EnterMenu(game);
  engine::SceneObject* button = game.Find("ButtonStore");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->GetComponent<ButtonStore>()->notifyImage);
  engine::SceneObject* badge = &button->GetComponent<ButtonStore>()->notifyImage->Owner();
  if (!c.shown) {
    for (int frame = 0; frame < 180; ++frame) {
      game.Frames(1);
      ASSERT_FALSE(badge->ActiveSelf()) << "frame " << frame;
    }
    return;
  }
  // Over 4.4 s: visible while it swings (its angle changes), hidden for a second in between.
  std::vector<bool> visible;
  std::vector<float> angles;
  for (int frame = 0; frame < 264; ++frame) {
    game.Frames(1);
    const bool now = badge->ActiveSelf();
    visible.push_back(now);
    if (now)
      angles.push_back(badge->LocalRotation().z);
  }
  int shown = 0;
  for (bool v : visible)
    shown += v ? 1 : 0;
  // Two swings of 1.2 s and the hidden seconds between them, within a frame or two each.
  EXPECT_NEAR(shown / 60.0, 2.4, 0.6);
  EXPECT_NEAR((264 - shown) / 60.0, 2.0, 0.6);
  ASSERT_FALSE(angles.empty());
  const auto [low, high] = std::minmax_element(angles.begin(), angles.end());
  EXPECT_GT(*high - *low, 0.2f) << "the badge swings";
}

INSTANTIATE_TEST_SUITE_P(Cooldown, StoreBadge,
                         ::testing::Values(BadgeCase{"NeverCollected", 1e6, true},
                                           BadgeCase{"FiveHoursAgo", 5.0, true},
                                           BadgeCase{"ThreeHoursAgo", 3.0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(StoreCoins, AStoreButtonThatAsksForThePacksOpensThemAtOnce) {
  GameSession game(Player(kNow));
  EnterMenu(game);
  engine::SceneObject* button = game.Find("ButtonStore");
  ASSERT_NE(button, nullptr);
  button->GetComponent<ButtonStore>()->showProducts = true;
  game.Script().TapElement("ButtonStore").Wait(30);
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "StoreScene"; }, 3.0));
  game.Frames(3);
  EXPECT_TRUE(game.Shown("ListProducts"));
  EXPECT_NE(game.Find("ItemProduct"), nullptr);
}

TEST(StoreCoins, WithoutAPurchaseServiceTheBuyButtonStaysDeadAndBuyingOnlyLogs) {
  GameSession game(Player(kNow, [] {
    auto store = std::make_unique<engine::LocalPurchaseService>();
    store->SetInitializeFailure(engine::PurchaseService::InitializationFailureReason::PurchasingUnavailable);
    engine::PurchaseService::Install(std::move(store));
  }));
  testing_support::LogCapture log;
  EnterMenu(game);
  game.Script().TapElement("ButtonStore").Wait(30);
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "StoreScene"; }, 3.0));
  game.Frames(3);
  EXPECT_FALSE(Purchaser::IsInitialized());
  EXPECT_FALSE(Interactable(game, "ButtonBuyCoins"));
  game.Script().TapElement("ButtonBuyCoins").Wait(10);
  ASSERT_TRUE(game.Play());
  EXPECT_FALSE(game.Shown("ListProducts"));
  EXPECT_TRUE(log.Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
  Purchaser::BuyProduct(nullptr);
  EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
}

}  // namespace
}  // namespace bocce
