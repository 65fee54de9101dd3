#pragma once

// The screens around the match as a returning player with 25 coins meets them, each reached with
// scripted taps on its controls: the loading bar, the main menu, its settings, the store's stage,
// a bag's details, the counter, the single-player lobby line, the map choice and the tutorial's
// first panel. At each stop the caller's visitor runs once the screen has come in (a contrast
// check, a screenshot). Network stays on loopback: the online check goes to a closed local port.

#include <functional>
#include <string>

#include "economy/Internet.h"
#include "engine/core/DateTime.h"
#include "scenes/GameSession.h"
#include "scenes/store/StoreBagTap.h"

namespace bocce {

class LookTour {
 public:
  static constexpr const char* kStops[] = {"loading", "menu",  "settings",  "store",   "bag",
                                           "counter", "lobby", "mapchoice", "tutorial"};

  // A returning player with `coins` (the tour's 25 reach some sets, not all), today's bonus
  // collected, the online check sent to a closed local port; `beforeStart` then sets up the rest.
  static GameSession::Options Profile(std::function<void(engine::Runtime&)> beforeStart, int coins = 25) {
    GameSession::Options options;
    const engine::DateTime now = engine::DateTime::FromDate(2026, 12, 24).AddSeconds(15 * 3600.0);
    options.profile = [now, coins](Settings::SaveData& profile) {
      profile.PlayerName = "Ada";
      profile.TutorialCompleted = true;
      profile.DailyLoginRewardLastCollectedTime = now;
      profile.SetPointsCoins(40, coins);
    };
    options.beforeStart = [now, beforeStart](engine::Runtime& rt) {
      engine::DateTime::SetNowForTesting(now);
      Internet::SetAddress("http://127.0.0.1:9/");
      if (beforeStart)
        beforeStart(rt);
    };
    return options;
  }

  // Walks the stops in order; false (with a failure added) when a screen does not come.
  static bool Walk(GameSession& g, const std::function<void(const std::string&)>& at) {
    const auto tap = [&g](const std::string& element) {
      g.Script().TapElement(element).Wait(40);
      return g.Play();
    };
    const auto reach = [&g](const char* scene, double seconds) {
      const bool there = g.RunUntil([&] { return g.Scene() == scene; }, seconds);
      EXPECT_TRUE(there) << "no " << scene;
      return there;
    };
    if (!g.Started())
      return false;
    at("loading");
    if (!reach("MainMenuScene", 5.0))
      return false;
    g.Seconds(2.0);
    at("menu");
    if (!tap("ButtonSettings"))
      return false;
    at("settings");
    if (!tap("ButtonSettingsOk") || !tap("ButtonStore") || !reach("StoreScene", 3.0))
      return false;
    g.Seconds(1.0);
    at("store");
    TapStoreBag(g, 4);
    g.Seconds(0.5);
    at("bag");
    if (!tap("ButtonCheckout"))
      return false;
    g.Seconds(0.5);
    at("counter");
    if (!tap("ButtonBack") || !tap("ButtonBack") || !tap("ButtonExit") || !reach("MainMenuScene", 3.0))
      return false;
    g.Seconds(1.0);
    g.Script().TapElement("ButtonSinglePlayer").Wait(40).TapElement("ButtonEasy");
    if (!g.Play() || !reach("LobbyScene", 2.0))
      return false;
    g.Seconds(0.3);
    EXPECT_EQ(g.Scene(), "LobbyScene") << "the lobby's line went by too fast to be seen";
    at("lobby");
    if (!reach("MapChoiceScene", 4.0))
      return false;
    g.Seconds(0.8);
    at("mapchoice");
    if (!tap("ButtonExit") || !reach("MainMenuScene", 3.0))
      return false;
    g.Seconds(1.0);
    if (!tap("ButtonTutorial") || !reach("BocceScene", 6.0))
      return false;
    const bool panel = g.RunUntil([&g] { return g.Shown("PanelMessageShowAimOption"); }, 6.0);
    EXPECT_TRUE(panel) << "no tutorial panel";
    if (!panel)
      return false;
    g.Seconds(0.5);
    at("tutorial");
    return true;
  }
};

}  // namespace bocce
