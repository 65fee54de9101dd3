// The main menu's choices on entry and its settings panel, with the calendar driven by the test:
// when the daily bonus is due, what a first run shows, what the settings panel keeps, and when
// the interstitial advertisement is asked for. The player's moves are taps and keys on controls
// found by name; the profile is read back from its file where saving is the point.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/core/FileStore.h"
#include "engine/input/Key.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/AdService.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/GameSession.h"
#include "scenes/mainmenu/MainMenuSceneUI.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using engine::DateTime;

DateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
  return DateTime::FromDate(year, month, day).AddSeconds(hour * 3600.0 + minute * 60.0 + second);
}

// A player who has been here before: named, past the tutorial question, bonus collected at
// `bonusCollected`.
std::function<void(Settings::SaveData&)> ReturningPlayer(DateTime bonusCollected) {
  return [bonusCollected](Settings::SaveData& profile) {
    profile.PlayerName = "Ada";
    profile.TutorialCompleted = true;
    profile.DailyLoginRewardLastCollectedTime = bonusCollected;
  };
}

// Starts the game with the calendar at `now` and waits until the menu has been up for 3 s, past
// the 2 s after which a question or the bonus comes.
GameSession::Options At(DateTime now, std::function<void(Settings::SaveData&)> profile) {
  GameSession::Options options;
  options.profile = std::move(profile);
  options.beforeStart = [now](engine::Runtime&) { DateTime::SetNowForTesting(now); };
  return options;
}

void EnterMenu(GameSession& game) {
  ASSERT_TRUE(game.Started());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Seconds(3.0);
}

// The profile as its file holds it.
Settings::SaveData Stored() {
  Settings::ResetForTesting();
  Settings::Load();
  return Settings::Data();
}

struct BonusCase {
  const char* name;
  DateTime collected;
  DateTime now;
  bool due;
};

class DailyBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(DailyBonus, IsDueOnceTheCalendarDateHasChanged) {
  const BonusCase& c = GetParam();
  GameSession game(At(c.now, ReturningPlayer(c.collected)));
  EnterMenu(game);
  EXPECT_FALSE(game.Shown("PanelMessage"));
  ASSERT_EQ(game.Shown("PanelDailyBonus"), c.due);
  if (!c.due) {
    EXPECT_TRUE(game.Shown("MenuBalls"));
    EXPECT_EQ(Settings::Data().DailyLoginRewardLastCollectedTime, c.collected);
    return;
  }
  EXPECT_FALSE(game.Shown("MenuBalls"));
  const int coinsBefore = Settings::Data().GetCoins();
  game.Script().TapElement("ButtonDailyBonusOk").Wait(5);
  ASSERT_TRUE(game.Play());
  EXPECT_FALSE(game.Shown("PanelDailyBonus"));
  EXPECT_TRUE(game.Shown("MenuBalls"));
  const Settings::SaveData stored = Stored();
  EXPECT_EQ(stored.DailyLoginRewardLastCollectedTime, c.now);
  EXPECT_GE(stored.GetCoins() - coinsBefore, MainMenuSceneUI::kDailyBonusMin);
  EXPECT_LE(stored.GetCoins() - coinsBefore, MainMenuSceneUI::kDailyBonusMax);
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, DailyBonus,
    ::testing::Values(BonusCase{"CollectedAt2359_StillThatDay", At(2026, 12, 24, 23, 59),
                                At(2026, 12, 24, 23, 59, 40), false},
                      BonusCase{"CollectedAt2359_JustAfterMidnight", At(2026, 12, 24, 23, 59),
                                At(2026, 12, 25, 0, 0, 1), true},
                      BonusCase{"CollectedAtMidnight_LastSecondOfTheDay", At(2026, 12, 24, 0, 0),
                                At(2026, 12, 24, 23, 59, 59), false},
                      BonusCase{"CollectedAYearAgo", At(2025, 12, 25, 9, 0), At(2026, 12, 25, 9, 0), true}),
    [](const ::testing::TestParamInfo<BonusCase>& param) { return std::string(param.param.name); });

TEST(MainMenuFirstRun, WithTheBonusOverdueAsksOnlyTheTutorialQuestionAndPaysOnTheNextVisit) {
  GameSession game(At(At(2026, 12, 25, 10, 0), nullptr));
  EnterMenu(game);
  ASSERT_TRUE(game.Shown("PanelMessage"));
  EXPECT_FALSE(game.Shown("PanelDailyBonus"));
  game.Script().TapElement("ButtonNo").Wait(5);
  ASSERT_TRUE(game.Play());
  game.Seconds(4.0);
  EXPECT_FALSE(game.Shown("PanelDailyBonus"));
  EXPECT_EQ(Settings::Data().DailyLoginRewardLastCollectedTime, DateTime::MinValue());
  EXPECT_TRUE(Stored().TutorialCompleted);

  // Into the map choice and straight back by its "Main menu": the next visit pays.
  game.Script().TapElement("ButtonSinglePlayer").Wait(30).TapElement("ButtonMedium");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MapChoiceScene"; }, 3.0));
  game.Frames(2);
  game.Script().TapElement("ButtonExit");
  ASSERT_TRUE(game.Play());
  EnterMenu(game);
  EXPECT_FALSE(game.Shown("PanelMessage"));
  EXPECT_TRUE(game.Shown("PanelDailyBonus"));
}

TEST(MainMenuSettings, RefusesAnEmptyNameAndSavesAllThreeSettingsAtOnce) {
  const DateTime now = At(2026, 12, 25, 10, 0);
  GameSession game(At(now, ReturningPlayer(now)));
  EnterMenu(game);
  const auto file = engine::FileStore::ReadAll(Settings::FilePath());
  ASSERT_TRUE(file.has_value());

  game.Script().TapElement("ButtonSettings").Wait(40).TapElement("InputPlayerName");
  for (int i = 0; i < 3; ++i)
    game.Script().PressKey(engine::Key::Backspace);
  game.Script().TapElement("ButtonSettingsOk").Wait(40);
  ASSERT_TRUE(game.Play());
  EXPECT_TRUE(game.Shown("PanelSettings")) << "an empty name closed the settings";
  EXPECT_FALSE(game.Shown("PanelButtons"));
  EXPECT_EQ(Settings::Data().PlayerName, "Ada");
  EXPECT_EQ(engine::FileStore::ReadAll(Settings::FilePath()), file) << "an empty name was saved";

  game.Script()
      .TapElement("InputPlayerName")
      .Type("Bruno")
      .TapElement("TogglePlaySound")
      .TapElement("TogglePlayMusic")
      .TapElement("ButtonSettingsOk")
      .Wait(40);
  ASSERT_TRUE(game.Play());
  EXPECT_FALSE(game.Shown("PanelSettings"));
  EXPECT_TRUE(game.Shown("PanelButtons"));
  const Settings::SaveData stored = Stored();
  EXPECT_EQ(stored.PlayerName, "Bruno");
  EXPECT_FALSE(stored.PlaySound);
  EXPECT_FALSE(stored.PlayMusic);
}

// The graphics button steps Low, Medium, High; the choice is kept (and drawn) only once the
// panel closes with Ok. A value the game does not know draws at Medium and stays in the profile
// until the player picks a level.
TEST(MainMenuSettings, TheGraphicsLevelIsChosenWithItsButtonAndKeptOnOk) {
  const DateTime now = At(2026, 12, 25, 10, 0);
  GameSession game(At(now, [now](Settings::SaveData& profile) {
    ReturningPlayer(now)(profile);
    profile.GraphicsQuality = "Ultra";
  }));
  EnterMenu(game);
  auto label = [&] {
    engine::SceneObject* button = game.Find("ButtonGraphicsQuality");
    engine::SceneObject* text = button ? button->FindChild("Text") : nullptr;
    return text ? text->GetComponent<engine::Text>()->GetText() : std::string("(none)");
  };
  auto drawn = [&] { return game.Runtime().GetSystem<engine::QualitySettings>()->Level(); };
  EXPECT_EQ(drawn(), engine::QualityLevel::Medium);

  // Looking at the panel and closing it keeps the unknown value.
  game.Script().TapElement("ButtonSettings").Wait(40);
  ASSERT_TRUE(game.Play());
  EXPECT_EQ(label(), "Medium");
  game.Script().TapElement("ButtonSettingsOk").Wait(40);
  ASSERT_TRUE(game.Play());
  EXPECT_EQ(Stored().GraphicsQuality, "Ultra");

  game.Script().TapElement("ButtonSettings").Wait(40).TapElement("ButtonGraphicsQuality").Wait(5);
  ASSERT_TRUE(game.Play());
  EXPECT_EQ(label(), "High");
  EXPECT_EQ(drawn(), engine::QualityLevel::Medium) << "the panel is still open";
  game.Script().TapElement("ButtonGraphicsQuality").Wait(5);
  ASSERT_TRUE(game.Play());
  EXPECT_EQ(label(), "Low");
  game.Script().TapElement("ButtonSettingsOk").Wait(40);
  ASSERT_TRUE(game.Play());
  EXPECT_EQ(drawn(), engine::QualityLevel::Low);
  EXPECT_EQ(Stored().GraphicsQuality, "Low");
}

struct AdCase {
  const char* name;
  bool matchPlayed;
  // Minutes since the last interstitial; none for never.
  std::optional<int> lastWatchedMinutesAgo;
  bool adShown;
  // The advertising service fails to show anything.
  bool serviceFails = false;
};

class MenuInterstitial : public ::testing::TestWithParam<AdCase> {};

// With no bonus due, the menu asks for an interstitial only once a match has been played in this
// run; the advertising rules then allow one an hour after the last.
TEST_P(MenuInterstitial, IsAskedForOnlyAfterAMatch) {
  const AdCase& c = GetParam();
  if (c.serviceFails) {
    auto failing = std::make_unique<engine::LocalAdService>();
    failing->SetShowFailing(true);
    engine::AdService::Install(std::move(failing));
  }
  const DateTime now = At(2026, 12, 25, 10, 0);
  const DateTime lastWatched =
      c.lastWatchedMinutesAgo ? now.AddSeconds(-60.0 * *c.lastWatchedMinutesAgo) : DateTime::MinValue();
  GameSession game(At(now, [&](Settings::SaveData& profile) {
    ReturningPlayer(now)(profile);
    profile.AdsLastWatchedTime = lastWatched;
  }));
  EnterMenu(game);
  EXPECT_EQ(game.Find("AdPanel"), nullptr) << "an advertisement before any match";
  if (c.matchPlayed) {
    // Into a match and out again by its exit question.
    game.Script().TapElement("ButtonSinglePlayer").Wait(30).TapElement("ButtonEasy");
    ASSERT_TRUE(game.Play());
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MapChoiceScene"; }, 3.0));
    game.Frames(2);
    game.Script().TapElement("ButtonStartGame");
    ASSERT_TRUE(game.Play());
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "BocceScene"; }, 1.0));
    game.Seconds(1.0);
    game.Script()
        .TapElement("ButtonPause")
        .Wait(30)
        .TapElement("ButtonExit")
        .Wait(10)
        .TapElement("ButtonYes");
    ASSERT_TRUE(game.Play());
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 1.0));
    game.Seconds(0.5);
  }
  ASSERT_EQ(game.Find("AdPanel") != nullptr, c.adShown);
  if (!c.adShown) {
    game.Seconds(1.0);
    EXPECT_EQ(Settings::Data().AdsLastWatchedTime, lastWatched);
    return;
  }
  // Skipped once the skip button appears: a skipped interstitial counts as watched.
  game.Script()
      .WaitUntil([&] { return game.Find("AdButtonSkip") != nullptr; }, 600, "the skip button")
      .TapElement("AdButtonSkip")
      .Wait(5);
  ASSERT_TRUE(game.Play());
  EXPECT_EQ(game.Find("AdPanel"), nullptr);
  EXPECT_EQ(Stored().AdsLastWatchedTime, now);
  bool reported = false;
  for (const auto& event : game.AnalyticsEvents().Events())
    reported = reported || event.Parameter("placement") == std::optional<std::string>("Interstitial");
  EXPECT_TRUE(reported);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MenuInterstitial,
    ::testing::Values(AdCase{"BeforeAnyMatch", false, std::nullopt, false},
                      AdCase{"AfterAMatch", true, std::nullopt, true},
                      AdCase{"AfterAMatch_LastOneHalfAnHourAgo", true, 30, false},
                      AdCase{"AfterAMatch_LastOneTwoHoursAgo", true, 120, true},
                      AdCase{"AfterAMatch_TheServiceFails", true, std::nullopt, false, true}),
    [](const ::testing::TestParamInfo<AdCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bocce
