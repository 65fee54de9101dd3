/*
 * Checks when AdManager allows an advertisement and how a request for one ends. The time rules are
 * tested with a set clock and two time stamps in Settings. Showing is tested against the fixture's
 * advertisement service, by stepping frames and tapping the panel's buttons with scripted input. A
 * request waits until its placement is ready, puts up the panel and hands one result to its
 * callback, so those tests must step frames before they look for the panel.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "economy/AdManager.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/services/LocalAdPanel.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "services/GameManager.h"
#include "support/PlatformFixture.h"

namespace bocce {
namespace {

using engine::DateTime;
using Result = AdManager::Result;

// A time on one fixed day, so the cases below can be read as clock times: At(11, 59, 30) is half a
// minute before noon.
DateTime At(int hour, int minute, int second = 0) {
  return DateTime::FromDate(2026, 5, 1).AddSeconds(hour * 3600.0 + minute * 60.0 + second);
}

class AdManagerTest : public testing_support::PlatformFixture {
 protected:
  AdManagerTest() {
    events.Ui().SetScreenSize({1280.0f, 720.0f});
    GameManager::Instance()->StartSP("Medium");
  }
  AdManager& Ads() { return *AdManager::Instance(); }
  void Tutorial(bool on) {
    if (on)
      GameManager::Instance()->StartTutorial();
    else
      GameManager::Instance()->StopTutorial();
  }
  void Now(const DateTime& t) { DateTime::SetNowForTesting(t); }

  // Members are set up before the constructor's body runs, so the body can already use this one.
  engine::EventSystem& events = rt.AddSystem<engine::EventSystem>(rt);
  engine::ScriptedInput& script = rt.AddSystem<engine::ScriptedInput>(rt);
};

TEST_F(AdManagerTest, ANewProfileMayWatchEveryAdvertisementAtOnce) {
  Now(At(9, 0));
  EXPECT_TRUE(Ads().CanShowRewardedAds());
  EXPECT_TRUE(Ads().CanShowVideoAds());
  // The value is in seconds, and 1e10 of them are over 300 years.
  EXPECT_LT(Ads().TimeToRewardedAdsAvailable(), -1e10) << "hugely negative: the minimum date-time";
}

TEST_F(AdManagerTest, TheCoinsButtonWaitsFourHoursAfterCoinsWereCollected) {
  Settings::Data().AdsCoinsLastCollectedTime = At(8, 0);
  struct Case {
    DateTime now;
    bool allowed;
    const char* countdown;
  };
  // Four hours from 8:00 end at 12:00, and that very second still refuses: the wait must be
  // exceeded, not just reached. The last row is one second past it, where the time left is
  // negative and the text shows it without a sign.
  const Case cases[] = {
      {At(8, 0), false, "04:00:00"},
      {At(11, 59, 30), false, "00:00:30"},
      {At(12, 0), false, "00:00:00"},
      {At(12, 0, 1), true, "00:00:01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.ToIsoString());
    Now(c.now);
    EXPECT_EQ(Ads().CanShowRewardedAds(), c.allowed);
    EXPECT_EQ(AdManager::FormatTimeSpan(Ads().TimeToRewardedAdsAvailable()), c.countdown);
  }
  // 93661.9 s are 26 hours, 1 minute and 1.9 s: the hours do not roll over into days, and the
  // fraction is dropped.
  EXPECT_EQ(AdManager::FormatTimeSpan(26 * 3600.0 + 61.9), "26:01:01") << "whole hours, truncated";
}

TEST_F(AdManagerTest, InterstitialsWaitAnHourAfterTheLastOneAndAfterAdCoins) {
  struct Case {
    const char* name;
    // An empty one leaves the time stamp as the reset made it.
    std::optional<DateTime> watched, coins;
    DateTime now;
    bool video, rewarded;
  };
  // Interstitials must be more than an hour past both time stamps, so 10:00 and 10:30 together
  // open them just after 11:30. The coins button looks at the coins' time stamp alone and waits
  // four hours, until just after 14:30.
  const Case cases[] = {
      {"interstitial at 10:00, an hour later", At(10, 0), {}, At(11, 0), false, true},
      {"interstitial at 10:00, just after the hour", At(10, 0), {}, At(11, 0, 1), true, true},
      {"ad coins at 10:30 block interstitials", At(10, 0), At(10, 30), At(11, 30), false, false},
      {"ad coins at 10:30, just after 11:30", At(10, 0), At(10, 30), At(11, 30, 1), true, false},
      {"ad coins at 10:30 block the coins button until 14:30", {}, At(10, 30), At(14, 30), true, false},
      {"ad coins at 10:30, just after 14:30", {}, At(10, 30), At(14, 30, 1), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the time stamps of the row before, which would otherwise count in rows that set none.
    Settings::ResetForTesting();
    if (c.watched)
      Settings::Data().AdsLastWatchedTime = *c.watched;
    if (c.coins)
      Settings::Data().AdsCoinsLastCollectedTime = *c.coins;
    Now(c.now);
    EXPECT_EQ(Ads().CanShowVideoAds(), c.video);
    EXPECT_EQ(Ads().CanShowRewardedAds(), c.rewarded);
  }
}

TEST_F(AdManagerTest, TheTutorialNeverShowsAnInterstitialAndAlwaysAllowsTheCoinsButton) {
  Tutorial(true);
  Now(At(10, 0));
  // One minute ago, which would block the button outside the tutorial.
  Settings::Data().AdsCoinsLastCollectedTime = At(9, 59);
  EXPECT_TRUE(Ads().CanShowRewardedAds());
  // With no time stamp left to block it, the refusal below can come only from the tutorial.
  Settings::ResetForTesting();
  EXPECT_FALSE(Ads().CanShowVideoAds());
  std::optional<Result> result;
  Ads().ShowVideoAd([&](Result r) { result = r; }, nullptr);
  EXPECT_EQ(result, Result::Failed) << "at once, nothing shown";
  EXPECT_TRUE(adService->Showing().empty());
}

TEST_F(AdManagerTest, ShowingPutsUpTheAdPanelAndItsButtonsGiveTheResults) {
  engine::SceneObject& overlay = rt.CreateObject("PanelLoading");
  // Starts hidden, so that seeing it active later proves the request switched it on.
  overlay.SetActive(false);
  struct Case {
    const char* button;
    double secondsBefore;
    Result result;
  };
  const double countdown = adService->GetOptions().countdownSeconds;
  // Each button is tapped half a second after it is due.
  for (const Case c :
       {Case{"AdButtonClose", countdown + 0.5, Result::Finished},
        Case{"AdButtonSkip", adService->GetOptions().skipAfterSeconds + 0.5, Result::Skipped}}) {
    SCOPED_TRACE(c.button);
    std::vector<Result> results;
    Ads().ShowRewardedAd([&](Result r) { results.push_back(r); }, &overlay);
    Frames(1);
    EXPECT_TRUE(overlay.ActiveSelf()) << "the loading overlay is up meanwhile";
    EXPECT_EQ(adService->Showing(), AdManager::RewardedPlacementId);
    ASSERT_NE(rt.Find("AdPanel"), nullptr);
    // Sixty frames make a second: a wait of 5.5 s would be 330 frames.
    Frames(static_cast<int>(c.secondsBefore * 60.0));
    script.TapElement(c.button);
    script.RunUntilIdle();
    ASSERT_TRUE(script.Failures().empty()) << script.Failures().front();
    Frames(2);
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(results, std::vector<Result>{c.result});
    EXPECT_FALSE(overlay.ActiveSelf());
    EXPECT_EQ(rt.Find("AdPanel"), nullptr);
    EXPECT_FALSE(Ads().Showing());
  }
}

TEST_F(AdManagerTest, TheCloseButtonComesOnlyAfterTheCountdownAndSkipAfterItsDelay) {
  Ads().ShowOfferCoinsAd([](Result) {}, nullptr);
  Frames(1);
  engine::SceneObject* panel = rt.Find("AdPanel");
  ASSERT_NE(panel, nullptr);
  // The buttons are children of the panel from the start and are only switched on and off, so
  // their active flag is what to ask.
  auto shown = [&](const char* name) { return panel->FindChild(name)->ActiveSelf(); };
  EXPECT_FALSE(shown("AdButtonClose"));
  EXPECT_FALSE(shown("AdButtonSkip"));
  EXPECT_TRUE(shown("AdCountdown"));
  Frames(static_cast<int>((adService->GetOptions().skipAfterSeconds + 0.1) * 60.0));
  EXPECT_TRUE(shown("AdButtonSkip"));
  EXPECT_FALSE(shown("AdButtonClose"));
  // The skip delay has already passed, so a full countdown on top of it ends well after the close
  // button is due.
  Frames(static_cast<int>(adService->GetOptions().countdownSeconds * 60.0));
  EXPECT_TRUE(shown("AdButtonClose"));
  EXPECT_FALSE(shown("AdButtonSkip"));
  EXPECT_FALSE(shown("AdCountdown"));
}

TEST_F(AdManagerTest, NoAdvertisementReadyWithinTenSecondsFailsAndNamesThePlacement) {
  adService->SetReady(AdManager::RewardedPlacementId, false);
  std::optional<Result> result;
  Ads().ShowRewardedAd([&](Result r) { result = r; }, nullptr);
  // 590 frames are about 9.8 s; the 20 below bring it to 610, about 10.2 s, so the two checks
  // stand on either side of the limit.
  Frames(9 * 60 + 50);
  EXPECT_FALSE(result.has_value()) << "still waiting before ten seconds";
  Frames(20);
  EXPECT_EQ(result, Result::Failed);
  EXPECT_TRUE(log.Contains("Ads not ready for placement 'rewardedVideo'"));
  EXPECT_TRUE(adService->Showing().empty());
}

TEST_F(AdManagerTest, AnAdvertisementThatBecomesReadyWhileWaitingIsShown) {
  adService->SetReady(AdManager::VideoPlacementId, false);
  EXPECT_FALSE(Ads().VideoAdReady());
  std::optional<Result> result;
  Ads().ShowVideoAd([&](Result r) { result = r; }, nullptr);
  // Three seconds, well within the ten a request waits.
  Frames(3 * 60);
  adService->SetReady(AdManager::VideoPlacementId, true);
  Frames(2);
  EXPECT_EQ(adService->Showing(), AdManager::VideoPlacementId);
  EXPECT_FALSE(result.has_value());
}

TEST_F(AdManagerTest, AShowThatFailsGivesFailedAndANewRequestReplacesTheWaitingOne) {
  adService->SetShowFailing(true);
  std::optional<Result> failed;
  Ads().ShowRewardedAd([&](Result r) { failed = r; }, nullptr);
  Frames(3);
  EXPECT_EQ(failed, Result::Failed);

  adService->SetShowFailing(false);
  // Nothing is ready now, so the first request is still waiting when the second comes.
  adService->SetReadyByDefault(false);
  std::vector<Result> first, second;
  Ads().ShowRewardedAd([&](Result r) { first.push_back(r); }, nullptr);
  Frames(5);
  Ads().ShowOfferCoinsAd([&](Result r) { second.push_back(r); }, nullptr);
  // No frame is stepped in between: the first caller must get its result within the second
  // request's call.
  EXPECT_EQ(first, std::vector<Result>{Result::Failed}) << "the replaced caller is not left waiting";
  adService->SetReadyByDefault(true);
  Frames(2);
  EXPECT_EQ(adService->Showing(), AdManager::OfferCoinsPlacementId);
  // The second advertisement is on screen and nobody has closed it, so it has no result yet.
  EXPECT_TRUE(second.empty());
}

}  // namespace
}  // namespace bocce
