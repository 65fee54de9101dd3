// The main menu's coins button with the calendar and the network answer driven by the test: when
// it may be pressed and what its countdown reads, and what a player gets for yes, no, or yes
// while offline. The online check answers through a stand-in client (nothing leaves the
// machine); the advertisement is the local advertising panel, closed with its own button.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/Internet.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/GameSession.h"
#include "scenes/shared/ButtonEarnCoins.h"
#include "support/HeldHttpClient.h"

namespace bocce {
namespace {

using engine::DateTime;

// Answers at once with one of two fixed results, whatever address is asked for. Start installs it
// unless a test brings its own client.
class StandInHttp final : public engine::HttpClient {
 public:
  explicit StandInHttp(bool online) : online_(online) {}
  engine::HttpResponse Get(const std::string&, const engine::HttpRequestOptions&) override {
    // Offline is a request that got no answer at all, with status 0 and an error text, not a
    // server's error page.
    if (!online_)
      return {false, 0, "", "no route to the test page"};
    return {true, 200, "<html>online</html>", ""};
  }

 private:
  bool online_;
};

// Ten in the morning on a fixed day. With the calendar pinned here, countdowns can be compared to
// the second.
const DateTime kNow = DateTime::FromDate(2026, 12, 25).AddSeconds(10 * 3600.0);

// Start must come first in each test, since the session does not exist before it. An offer then
// runs either through Offer, which waits for the online check, or through OfferWhileTheCheckIsHeld
// and LetTheCheckAnswer, which leave a gap in which the test can act while the check is open. Both
// leave the promised number of coins in `offered`.
class CoinsButton : public ::testing::Test {
 protected:
  // No value for `collectedSecondsAgo` means the coins were never collected, stored as the
  // earliest date. A client passed as `http` takes precedence over `online`.
  void Start(std::optional<double> collectedSecondsAgo, bool online = true,
             std::shared_ptr<engine::HttpClient> http = nullptr) {
    // Installed before the session is built, because building it already starts the game.
    engine::HttpClient::Install(http ? http : std::make_shared<StandInHttp>(online));
    GameSession::Options options;
    options.profile = [collectedSecondsAgo](Settings::SaveData& profile) {
      profile.PlayerName = "Ada";
      profile.TutorialCompleted = true;
      // The login reward is dated today, so it does not come due and disturb the coin sums. The
      // dates are taken from kNow and not from the clock, as the session writes the profile before
      // the clock is pinned.
      profile.DailyLoginRewardLastCollectedTime = kNow;
      profile.AdsCoinsLastCollectedTime =
          collectedSecondsAgo ? kNow.AddSeconds(-*collectedSecondsAgo) : DateTime::MinValue();
    };
    options.beforeStart = [](engine::Runtime&) {
      DateTime::SetNowForTesting(kNow);
      // Even if the stand-in were missing, the check would stay on this machine.
      Internet::SetAddress("http://127.0.0.1:9/");
    };
    game.emplace(options);
    ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MainMenuScene"; }, 5.0));
    game->Seconds(3.0);
  }
  void TearDown() override { game.reset(); }

  // A button that is missing or inactive counts as not pressable.
  bool Pressable() {
    engine::SceneObject* object = game->Find("ButtonEarnCoins");
    return object && object->GetComponent<engine::Button>()->IsInteractable();
  }
  // Find returns active objects, so a hidden countdown gives the marker text, which no real time
  // can be confused with.
  std::string Countdown() {
    engine::SceneObject* object = game->Find("TextTime");
    return object ? object->GetComponent<engine::Text>()->GetText() : std::string("<hidden>");
  }
  // Presses the button and answers the question.
  void Offer(const char* answer) {
    game->Script().TapElement("ButtonEarnCoins").Wait(5);
    ASSERT_TRUE(game->Play());
    ASSERT_TRUE(game->Shown("PanelMessage"));
    const std::string question = game->Find("Content")->GetComponent<engine::Text>()->GetText();
    // Reads the offer out of the question: stoi starts at the first digit and stops at the first
    // character that is not one, so "25 coins" gives 25. This works in any word order as long as
    // the offer is the first number.
    offered = std::stoi(question.substr(question.find_first_of("0123456789")));
    EXPECT_FALSE(game->Shown("MenuBalls"));
    game->Script().TapElement(answer).Wait(1);
    ASSERT_TRUE(game->Play());
    // A yes starts the online check on a worker; its answer reaches the game on the frame after
    // it is posted. Frames run far faster than any worker, so wait for it to be posted.
    ASSERT_TRUE(engine::HttpClient::WaitIdle(5.0));
    game->Frames(2);
  }

  // Presses the button and answers yes, with the online check held by `http`.
  void OfferWhileTheCheckIsHeld(testing_support::HeldHttpClient& http) {
    game->Script().TapElement("ButtonEarnCoins").Wait(5);
    ASSERT_TRUE(game->Play());
    ASSERT_TRUE(game->Shown("PanelMessage"));
    const std::string question = game->Find("Content")->GetComponent<engine::Text>()->GetText();
    offered = std::stoi(question.substr(question.find_first_of("0123456789")));
    game->Script().TapElement("ButtonYes").Wait(1);
    ASSERT_TRUE(game->Play());
    // Waiting for the client to go idle would not work here, as the held request keeps it busy.
    // Waiting until it has been asked proves that the check is under way.
    ASSERT_TRUE(http.WaitAsked(1));
    game->Frames(5);
  }
  void WatchTheAdvertisement() {
    game->Script()
        .WaitUntil([&] { return game->Find("AdButtonClose") != nullptr; }, 900, "the advertisement's end")
        .TapElement("AdButtonClose")
        .Wait(5);
    ASSERT_TRUE(game->Play());
  }
  void LetTheCheckAnswer(testing_support::HeldHttpClient& http) {
    // The release has to come before the wait, which would otherwise run out with the request
    // still held.
    http.Release();
    ASSERT_TRUE(engine::HttpClient::WaitIdle(5.0));
    game->Frames(2);
  }

  std::optional<GameSession> game;
  // Overwritten by each offer; a test that needs an earlier one must copy it.
  int offered = 0;
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct WaitCase {
  const char* name;
  std::optional<double> collectedSecondsAgo;
  bool pressable;
  const char* countdown;
};

class CoinsButtonWaits : public CoinsButton, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CoinsButtonWaits, ForFourHoursAfterCollecting) {
  const WaitCase& c = GetParam();
  Start(c.collectedSecondsAgo);
  EXPECT_EQ(Pressable(), c.pressable);
  // The outline is shown exactly when the button can be pressed.
  EXPECT_EQ(game->Shown("Outline"), c.pressable);
  EXPECT_EQ(Countdown(), c.countdown);
}

// The wait is over once strictly more than four hours have passed. At exactly 14400 seconds the
// countdown reads zero and the button is still locked; one second later it opens. After 14370
// seconds, 30 are left.
INSTANTIATE_TEST_SUITE_P(
    Times, CoinsButtonWaits,
    ::testing::Values(WaitCase{"NewProfile", std::nullopt, true, "<hidden>"},
                      // The calendar stands still at kNow while the menu runs.
                      WaitCase{"ThreeHours59Minutes30SecondsAgo", 4 * 3600.0 - 30.0, false, "00:00:30"},
                      WaitCase{"AnHourAgo", 3600.0, false, "03:00:00"},
                      WaitCase{"ExactlyFourHoursAgo", 4 * 3600.0, false, "00:00:00"},
                      WaitCase{"JustOverFourHoursAgo", 4 * 3600.0 + 1.0, true, "<hidden>"}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

TEST_F(CoinsButton, BecomesPressableWhenTheFourHoursAreOver) {
  Start(4 * 3600.0 - 30.0);
  EXPECT_FALSE(Pressable());
  // Of the 30 seconds left at the start, 29 pass, leaving one. Moving the calendar does not run
  // the menu, so 1.1 seconds of frames (66 of them) follow before the button is read.
  DateTime::SetNowForTesting(kNow.AddSeconds(29.0));
  game->Seconds(1.1);
  EXPECT_FALSE(Pressable());
  EXPECT_EQ(Countdown(), "00:00:01");
  // One second beyond the limit, because at exactly 30 the button would still be locked.
  DateTime::SetNowForTesting(kNow.AddSeconds(31.0));
  game->Seconds(1.1);
  EXPECT_TRUE(Pressable());
  EXPECT_FALSE(game->Shown("TimeBackground"));
}

TEST_F(CoinsButton, PaysTheOfferForAWatchedAdvertisement) {
  Start(std::nullopt);
  const int coinsBefore = Settings::Data().GetCoins();
  Offer("ButtonYes");
  EXPECT_GE(offered, ButtonEarnCoins::kOfferMin);
  EXPECT_LE(offered, ButtonEarnCoins::kOfferMax);
  // The advertisement's panel appears after the online check has said yes, so this also shows that
  // the answer arrived.
  ASSERT_NE(game->Find("AdPanel"), nullptr);
  game->Script()
      .WaitUntil([&] { return game->Find("AdButtonClose") != nullptr; }, 900, "the advertisement's end")
      .TapElement("AdButtonClose")
      .Wait(5);
  ASSERT_TRUE(game->Play());
  EXPECT_EQ(game->Find("AdPanel"), nullptr);
  EXPECT_EQ(Settings::Data().GetCoins(), coinsBefore + offered);
  EXPECT_EQ(game->Find("TextCoins")->GetComponent<engine::Text>()->GetText(),
            std::to_string(coinsBefore + offered));
  EXPECT_EQ(Settings::Data().AdsCoinsLastCollectedTime, kNow);
  EXPECT_TRUE(game->Shown("MenuBalls"));
  game->Seconds(1.1);
  EXPECT_FALSE(Pressable());
  // The full four hours are left although frames have run, since the calendar has not moved since
  // the payment.
  EXPECT_EQ(Countdown(), "04:00:00");
}

TEST_F(CoinsButton, PaysNothingForNoOrWhileOffline) {
  Start(std::nullopt, /*online=*/false);
  const int coinsBefore = Settings::Data().GetCoins();
  Offer("ButtonNo");
  EXPECT_FALSE(game->Shown("PanelMessage"));
  EXPECT_TRUE(game->Shown("MenuBalls"));

  // A second offer can be made straight away: a no does not start the four hours.
  Offer("ButtonYes");
  // The question's panel is used again for the offline notice, told apart by its caption. A
  // missing text becomes "?" and fails the comparison.
  EXPECT_EQ(game->Find("Caption")->GetComponent<engine::Text>()->GetText(),
            Localization::GetString(Localization::Keys::PanelMessage_Caption_Internet).value_or("?"));
  EXPECT_EQ(game->Find("AdPanel"), nullptr);
  game->Script().TapElement("ButtonOk").Wait(2);
  ASSERT_TRUE(game->Play());
  EXPECT_TRUE(game->Shown("MenuBalls"));
  EXPECT_EQ(Settings::Data().GetCoins(), coinsBefore);
  // The collection date is untouched, which is why the button can still be pressed after the
  // failed try.
  EXPECT_EQ(Settings::Data().AdsCoinsLastCollectedTime, DateTime::MinValue());
  EXPECT_TRUE(Pressable());
}

TEST_F(CoinsButton, TellsItsListenersTheOutcomeOfEachOffer) {
  Start(std::nullopt);
  ButtonEarnCoins* button = game->Find("ButtonEarnCoins")->GetComponent<ButtonEarnCoins>();
  ASSERT_NE(button, nullptr);
  std::vector<AdManager::Result> told;
  button->AdFinished.Connect([&told](AdManager::Result result) { told.push_back(result); });

  Offer("ButtonNo");
  // Comparing the whole list also catches an outcome told twice, here and after the second offer.
  ASSERT_EQ(told, std::vector<AdManager::Result>{AdManager::Result::Skipped}) << "a no counts as skipped";

  Offer("ButtonYes");
  game->Script()
      .WaitUntil([&] { return game->Find("AdButtonClose") != nullptr; }, 900, "the advertisement's end")
      .TapElement("AdButtonClose")
      .Wait(5);
  ASSERT_TRUE(game->Play());
  EXPECT_EQ(told, (std::vector<AdManager::Result>{AdManager::Result::Skipped, AdManager::Result::Finished}));
}

TEST_F(CoinsButton, ASecondTapWhileTheOnlineCheckRunsAsksNothingAndPaysOnce) {
  auto http = std::make_shared<testing_support::HeldHttpClient>();
  Start(std::nullopt, true, http);
  const int coinsBefore = Settings::Data().GetCoins();
  OfferWhileTheCheckIsHeld(*http);
  // Kept aside because a second question would be a different offer, and the sum at the end must
  // hold the first alone.
  const int firstOffer = offered;
  EXPECT_FALSE(Pressable()) << "locked until the offer is settled";
  game->Script().TapElement("ButtonEarnCoins").Wait(5);
  ASSERT_TRUE(game->Play());
  EXPECT_FALSE(game->Shown("PanelMessage")) << "no second question while the first offer runs";
  LetTheCheckAnswer(*http);
  WatchTheAdvertisement();
  // Whatever a second tap may have left up is answered yes, as an eager player would.
  if (game->Shown("PanelMessage")) {
    // Not reached when the second tap is ignored. If it did open a question, going through with it
    // turns the mistake into a second payment, which the coin sum below would show.
    game->Script().TapElement("ButtonYes").Wait(1);
    ASSERT_TRUE(game->Play());
    ASSERT_TRUE(engine::HttpClient::WaitIdle(5.0));
    game->Frames(2);
    if (game->Find("AdPanel"))
      WatchTheAdvertisement();
  }
  EXPECT_EQ(Settings::Data().GetCoins(), coinsBefore + firstOffer);
  game->Seconds(1.1);
  EXPECT_FALSE(Pressable());
  EXPECT_EQ(Countdown(), "04:00:00");
}

TEST_F(CoinsButton, CoinsCollectedWhileTheCheckRunsCloseTheOfferBeforeTheVideo) {
  auto http = std::make_shared<testing_support::HeldHttpClient>();
  Start(std::nullopt, true, http);
  const int coinsBefore = Settings::Data().GetCoins();
  ButtonEarnCoins* button = game->Find("ButtonEarnCoins")->GetComponent<ButtonEarnCoins>();
  std::vector<AdManager::Result> told;
  button->AdFinished.Connect([&told](AdManager::Result result) { told.push_back(result); });
  OfferWhileTheCheckIsHeld(*http);
  // A coin pack bought meanwhile starts the 4 hours as collecting would.
  Settings::Data().AdsCoinsLastCollectedTime = kNow;
  // The check was begun while collecting was still allowed, so the rule has to be tested again
  // when the answer comes in, not just at the tap.
  LetTheCheckAnswer(*http);
  game->Frames(5);
  EXPECT_EQ(game->Find("AdPanel"), nullptr) << "no video once the rule says no";
  EXPECT_EQ(Settings::Data().GetCoins(), coinsBefore);
  // The player had said yes, so the outcome is Failed and not Skipped, and it is told once.
  EXPECT_EQ(told, std::vector<AdManager::Result>{AdManager::Result::Failed});
  EXPECT_TRUE(game->Shown("MenuBalls"));
  game->Seconds(1.1);
  EXPECT_FALSE(Pressable());
  // Counted from the date the test wrote into the profile, as no advertisement was paid for.
  EXPECT_EQ(Countdown(), "04:00:00");
}

}  // namespace
}  // namespace bocce
