/*
 * Plays the reward offer through scripted taps and checks what is paid, reported and shown for
 * each way it can end. Whether an offer is due is static state in ButtonReward, so it outlives the
 * scene: a test calls SetRequired first and then BuildRound, which builds the HUD and panels that
 * show the button. The fixture installs local advertisement, game and analytics services and keeps
 * files in a temporary directory. The online check after a yes is answered from another thread, so
 * tests wait with Until before they look at its result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "economy/AdManager.h"
#include "economy/BallCharacteristics.h"
#include "economy/Internet.h"
#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/MainThread.h"
#include "engine/services/AdService.h"
#include "engine/services/GameServices.h"
#include "engine/services/HttpClient.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/MemoryAnalytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/MatchHarness.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/CountDown.h"
#include "match/hud/HUD.h"
#include "match/hud/HudBuilder.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelEndOfGame.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelReward.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "support/HeldHttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;
using Platform = engine::GameServices::Platform;

// The in-match reward as a player meets it: the HUD and the match's panels built as the match
// scene builds them, the reward button pressed and the panels answered through the screen.
class ButtonRewardTest : public testing_support::UiFixture {
 protected:
  ButtonRewardTest() {
    fs::create_directories(dir);
    // Set before the game is started below, so that settings are saved in this test's own
    // directory.
    engine::DataDirectory::Set(dir);
    previousAnalytics = engine::Analytics::Install(std::make_unique<engine::MemoryAnalytics>());
    // A borrowed pointer: the analytics service owns the object until the destructor puts the
    // previous one back.
    analytics = static_cast<engine::MemoryAnalytics*>(&engine::Analytics::Service());
    UsePlatform(Platform::Android);
    GameManager::Instance()->StartSP("Medium");
    BallCharacteristics::Reset(true);
  }
  ~ButtonRewardTest() override {
    // Requests run on other threads and may outlast a test's last check. They are waited for here,
    // before the services and the directory they might still use are taken away.
    while (engine::HttpClient::InFlight() > 0)
      std::this_thread::yield();
    engine::Analytics::Install(std::move(previousAnalytics));
    engine::DataDirectory::Clear();
    fs::remove_all(dir);
  }

  // Replaces both services, so adService is pointed at the new object and the old pointer must not
  // be kept. A caller that wants advertisements unavailable says so again afterwards, as the last
  // test does.
  void UsePlatform(Platform platform) {
    engine::LocalGameServices::Options options;
    options.platform = platform;
    options.cloudDir = dir / "cloud";
    engine::GameServices::Install(std::make_unique<engine::LocalGameServices>(options));
    auto ads = std::make_unique<engine::LocalAdService>();
    adService = ads.get();
    engine::AdService::Install(std::move(ads));
  }

  // A new round's scene: the HUD, the panels, the button wired to them.
  void BuildRound() {
    // On a test's first call hud and the panels are still null and nothing is destroyed. Later
    // calls remove the old round first, so that Tap, which finds elements by name, does not meet
    // two of the same.
    if (hud)
      rt.Destroy(hud->Owner());
    if (panels.panelReward) {
      rt.Destroy(panels.panelReward->Owner());
      rt.Destroy(panels.panelMessage->Owner());
      rt.Destroy(panels.countDown->Owner());
      rt.Destroy(panels.panelEndOfGame->Owner());
      rt.Destroy(*panels.panelLoading);
    }
    Frames(1);
    hud = HudBuilder::Build(Root(), nullptr).hud;
    panels = MatchPanelsBuilder::Build(Root());
    button = hud->ButtonReward()->Owner().GetComponent<ButtonReward>();
    // The button and the panels come from separate builders, so they are joined by hand here,
    // before the frames below run.
    button->panelReward = engine::Ref<PanelReward>(panels.panelReward);
    button->panelMessage = engine::Ref<PanelMessage>(panels.panelMessage);
    button->panelLoading = engine::Ref<engine::SceneObject>(panels.panelLoading);
    Frames(2);
  }
  bool ButtonShown() { return hud->ButtonReward()->Owner().ActiveInHierarchy(); }
  // The two extra frames let the effects of the tap settle before the caller checks them.
  void Tap(const std::string& name) {
    script.TapElement(name);
    Play();
    Frames(2);
  }
  // Frames until `done` holds, for answers that come from another thread (at most 10 s).
  template <class F>
  bool Until(F done) {
    // Measured in real time, since the other thread does not follow the game's clock. Frames keep
    // running meanwhile so the game can act on the answer, and the final done() gives the caller
    // false after a timeout.
    const auto start = std::chrono::steady_clock::now();
    while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      Frames(1);
      std::this_thread::yield();
    }
    return done();
  }
  // std::stoi throws if the text does not start with a number, so an unfilled label fails the test
  // instead of counting as zero.
  int Count(const engine::Ref<engine::Text>& text) { return std::stoi(text->GetText()); }
  int PerksOnPanel() {
    return Count(panels.panelReward->textFocus) + Count(panels.panelReward->textSteadyAim) +
           Count(panels.panelReward->textBackSpin);
  }
  int EventsNamed(std::string_view name) {
    int n = 0;
    for (const auto& e : analytics->Events())
      n += e.name == name ? 1 : 0;
    return n;
  }

  // The process id keeps test processes that run at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("bocce-reward-" + std::to_string(::getpid()));
  std::unique_ptr<engine::Analytics> previousAnalytics;
  engine::MemoryAnalytics* analytics = nullptr;
  engine::LocalAdService* adService = nullptr;
  HUD* hud = nullptr;
  MatchPanelsBuilder::Built panels{};
  ButtonReward* button = nullptr;
};

TEST_F(ButtonRewardTest, IsOfferedOncePerMatchAndDecliningASinglePlayerAdForfeitsIt) {
  BuildRound();
  EXPECT_FALSE(ButtonShown()) << "not in the first round";
  ButtonReward::SetRequired();  // the first round ended without a winner
  BuildRound();
  ASSERT_TRUE(ButtonShown());
  Tap("ButtonReward");
  ASSERT_TRUE(panels.panelReward->IsShown());
  EXPECT_EQ(panels.panelReward->caption->GetText(),
            Localization::GetString(Localization::Keys::PanelReward_Caption_WatchAd).value_or("?"));
  EXPECT_TRUE(panels.panelReward->buttonYes->Owner().ActiveSelf());
  EXPECT_FALSE(panels.panelReward->buttonOk->Owner().ActiveSelf());
  // The amounts are checked as ranges: 1 to 20 coins, and 2 to 4 perks added up over the three
  // kinds.
  const int coins = Count(panels.panelReward->textCoins);
  EXPECT_GE(coins, 1);
  EXPECT_LE(coins, 20);
  EXPECT_GE(PerksOnPanel(), 2);
  EXPECT_LE(PerksOnPanel(), 4);
  EXPECT_TRUE(panels.countDown->Paused()) << "the match's countdown waits for the answer";

  Tap("ButtonNo");
  EXPECT_EQ(Settings::Data().GetCoins(), 0) << "declined: nothing paid";
  EXPECT_FALSE(panels.countDown->Paused());
  // The value is optional, and a settled offer is stored as false rather than cleared. That stored
  // false makes the SetRequired below have no effect until Reset is called.
  EXPECT_EQ(ButtonReward::Required(), std::optional<bool>(false));
  EXPECT_FALSE(ButtonShown());
  // Later rounds of the same match: no second offer.
  ButtonReward::SetRequired();
  BuildRound();
  EXPECT_FALSE(ButtonShown());
  // A new match offers it again.
  ButtonReward::Reset();
  ButtonReward::SetRequired();
  BuildRound();
  EXPECT_TRUE(ButtonShown());
}

TEST_F(ButtonRewardTest, InANetworkedMatchOkGrantsTheRewardWithoutAnAdvertisement) {
  GameManager::Instance()->StartLocalMP();
  // With no advertisement ready, the button can be usable only if a networked match does not ask
  // for one.
  adService->SetReadyByDefault(false);
  ButtonReward::SetRequired();
  BuildRound();
  ASSERT_TRUE(ButtonShown());
  EXPECT_TRUE(hud->ButtonReward()->Interactable()) << "available without an advertisement";
  Tap("ButtonReward");
  EXPECT_EQ(panels.panelReward->caption->GetText(),
            Localization::GetString(Localization::Keys::PanelReward_Caption_Collected).value_or("?"));
  EXPECT_FALSE(panels.panelReward->buttonYes->Owner().ActiveSelf());
  EXPECT_FALSE(panels.panelReward->buttonNo->Owner().ActiveSelf());
  const int coins = Count(panels.panelReward->textCoins);
  Tap("ButtonOk");
  EXPECT_EQ(Settings::Data().GetCoins(), coins);
  // The coins are also counted as still to be synchronised, not just added to the balance.
  EXPECT_EQ(Settings::Data().GetCoinsToSync(), coins);
  EXPECT_TRUE(adService->Showing().empty());
  EXPECT_EQ(ButtonReward::Required(), std::optional<bool>(false));
  EXPECT_TRUE(fs::exists(Settings::FilePath())) << "paid and saved";
}

TEST_F(ButtonRewardTest, WatchingTheAdvertisementToTheEndPaysCoinsAndPerks) {
  // A local server that answers 200 makes the online check succeed without a real network.
  testing_support::LoopbackHttpServer online(200, "<html></html>");
  Internet::SetAddress(online.Url());
  ButtonReward::SetRequired();
  BuildRound();
  // Perks are compared as gains over these counts, so the test does not depend on how many a reset
  // leaves.
  const int focusBefore = BallCharacteristics::FocusTossAimLeft();
  const int steadyBefore = BallCharacteristics::SteadyTossAimLeft();
  const int spinBefore = BallCharacteristics::BackSpinLeft();
  Tap("ButtonReward");
  // The promised amounts are read while the panel is open, then compared with what is paid.
  const int coins = Count(panels.panelReward->textCoins);
  const int focus = Count(panels.panelReward->textFocus);
  const int steady = Count(panels.panelReward->textSteadyAim);
  const int spin = Count(panels.panelReward->textBackSpin);
  Tap("ButtonYes");
  ASSERT_TRUE(Until([&] { return !adService->Showing().empty(); }));
  EXPECT_EQ(adService->Showing(), AdManager::RewardedPlacementId);
  EXPECT_EQ(EventsNamed(engine::Analytics::kAdStart), 1);
  // Runs half a second past the countdown at 60 frames a second, so that the close button can be
  // tapped; a countdown of 5 s, for example, would take 330 frames.
  Frames(static_cast<int>((adService->GetOptions().countdownSeconds + 0.5) * 60));
  Tap("AdButtonClose");
  EXPECT_EQ(Settings::Data().GetCoins(), coins);
  EXPECT_EQ(BallCharacteristics::FocusTossAimLeft(), focusBefore + focus);
  EXPECT_EQ(BallCharacteristics::SteadyTossAimLeft(), steadyBefore + steady);
  EXPECT_EQ(BallCharacteristics::BackSpinLeft(), spinBefore + spin);
  EXPECT_EQ(EventsNamed(engine::Analytics::kAdComplete), 1);
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(panels.countDown->Paused());
}

TEST_F(ButtonRewardTest, SkippingTheAdvertisementPaysNothingAndReportsTheSkip) {
  testing_support::LoopbackHttpServer online(200, "<html></html>");
  Internet::SetAddress(online.Url());
  ButtonReward::SetRequired();
  BuildRound();
  Tap("ButtonReward");
  Tap("ButtonYes");
  ASSERT_TRUE(Until([&] { return !adService->Showing().empty(); }));
  // Waits just past the moment when skipping is allowed, using the skip delay instead of the full
  // countdown.
  Frames(static_cast<int>((adService->GetOptions().skipAfterSeconds + 0.5) * 60));
  Tap("AdButtonSkip");
  EXPECT_EQ(Settings::Data().GetCoins(), 0);
  // An assertion that stops the test, because back() on the next line needs at least one event.
  ASSERT_EQ(EventsNamed(engine::Analytics::kAdSkip), 1);
  EXPECT_EQ(analytics->Events().back().Parameter("Status"), "Skipped");
  // A skip uses up the offer just as declining does, although nothing was paid.
  EXPECT_EQ(ButtonReward::Required(), std::optional<bool>(false));
}

TEST_F(ButtonRewardTest, OfflineShowsTheInternetMessageAndKeepsTheOffer) {
  // A 503 answer counts as being offline, even though the server itself can be reached.
  testing_support::LoopbackHttpServer offline(503, "");
  Internet::SetAddress(offline.Url());
  ButtonReward::SetRequired();
  BuildRound();
  Tap("ButtonReward");
  Tap("ButtonYes");
  ASSERT_TRUE(Until([&] { return panels.panelMessage->IsShown(); }));
  EXPECT_EQ(panels.panelMessage->caption->GetText(),
            Localization::GetString(Localization::Keys::PanelMessage_Caption_Internet).value_or("?"));
  // The start event is recorded although no advertisement opens; its status carries the reason.
  ASSERT_EQ(EventsNamed(engine::Analytics::kAdStart), 1);
  EXPECT_EQ(analytics->Events().back().Parameter("Status"), "Internet connection off");
  EXPECT_TRUE(panels.countDown->Paused());
  Tap("ButtonOk");
  EXPECT_FALSE(panels.countDown->Paused());
  // Unlike a refusal or a skip, a failed connection leaves the offer open, so the player can try
  // again in this round.
  EXPECT_EQ(ButtonReward::Required(), std::optional<bool>(true));
  EXPECT_TRUE(ButtonShown()) << "the button can be used again";
  EXPECT_TRUE(adService->Showing().empty());
  EXPECT_EQ(Settings::Data().GetCoins(), 0);
}

TEST_F(ButtonRewardTest, ASecondPressWhileTheOnlineCheckRunsOpensNoSecondRewardAndPaysOnce) {
  // This client holds its answer back until Release, which keeps the online check open long enough
  // for a second press to fall inside it.
  auto http = std::make_shared<testing_support::HeldHttpClient>();
  const std::shared_ptr<engine::HttpClient> previousHttp = engine::HttpClient::Service();
  engine::HttpClient::Install(http);
  ButtonReward::SetRequired();
  BuildRound();
  const int focusBefore = BallCharacteristics::FocusTossAimLeft();
  Tap("ButtonReward");
  const int coins = Count(panels.panelReward->textCoins);
  const int focus = Count(panels.panelReward->textFocus);
  Tap("ButtonYes");
  // Makes sure the request has really been sent; otherwise the second press could come before the
  // check began.
  ASSERT_TRUE(http->WaitAsked(1));
  Frames(3);
  EXPECT_FALSE(hud->ButtonReward()->Interactable()) << "locked until the offer is settled";
  Tap("ButtonReward");
  EXPECT_FALSE(panels.panelReward->IsShown()) << "no second reward while the first one runs";
  http->Release();
  ASSERT_TRUE(Until([&] { return !adService->Showing().empty(); }));
  EXPECT_TRUE(panels.panelLoading->ActiveSelf()) << "the overlay covers the match meanwhile";
  Frames(static_cast<int>((adService->GetOptions().countdownSeconds + 0.5) * 60));
  Tap("AdButtonClose");
  EXPECT_FALSE(panels.panelLoading->ActiveSelf());
  // Whatever a second press may have left up is answered yes and watched, as an eager player would.
  if (panels.panelReward->IsShown()) {
    Tap("ButtonYes");
    if (Until([&] { return !adService->Showing().empty(); })) {
      Frames(static_cast<int>((adService->GetOptions().countdownSeconds + 0.5) * 60));
      Tap("AdButtonClose");
    }
  }
  // Compared with the first reward's amounts, so a second payment would show up as too many coins
  // or too much focus.
  EXPECT_EQ(Settings::Data().GetCoins(), coins);
  EXPECT_EQ(BallCharacteristics::FocusTossAimLeft(), focusBefore + focus);
  EXPECT_EQ(EventsNamed(engine::Analytics::kAdComplete), 1);
  EXPECT_EQ(ButtonReward::Required(), std::optional<bool>(false));
  EXPECT_FALSE(ButtonShown());
  // The held client is replaced only once no request is running, so the previous one comes back
  // with nothing left over from this test.
  while (engine::HttpClient::InFlight() > 0)
    std::this_thread::yield();
  engine::HttpClient::Install(previousHttp);
}

TEST_F(ButtonRewardTest, WithNoAdvertisementReadyTheButtonCannotBePressedUntilOneIs) {
  adService->SetReady(AdManager::RewardedPlacementId, false);
  ButtonReward::SetRequired();
  BuildRound();
  EXPECT_FALSE(hud->ButtonReward()->Interactable());
  Tap("ButtonReward");
  EXPECT_FALSE(panels.panelReward->IsShown());
  adService->SetReady(AdManager::RewardedPlacementId, true);
  // One frame is enough: the button follows the advertisement's readiness while the round runs,
  // without being rebuilt.
  Frames(1);
  EXPECT_TRUE(hud->ButtonReward()->Interactable());
  // iOS: free, so always available.
  adService->SetReady(AdManager::RewardedPlacementId, false);
  UsePlatform(Platform::Ios);
  // Set on the service UsePlatform has just installed, so the button being usable here comes from
  // the platform and not from a ready advertisement.
  adService->SetReadyByDefault(false);
  Frames(1);
  EXPECT_TRUE(hud->ButtonReward()->Interactable());
}

}  // namespace
}  // namespace bocce
