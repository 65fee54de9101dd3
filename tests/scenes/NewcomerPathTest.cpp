// A newcomer starts the game on a fresh profile and finds their way to a match and back with the
// mouse alone: the loading bar fills, the main menu asks whether to start the tutorial, they say
// no, open the settings and close them again, choose single player at Easy, pick the second map,
// start, watch the match (the autoplayer plays their side through the same aim point and throw
// button a person uses), press "Main menu" on the end-of-game panel, answer the rating question
// with "Later", and are back on the menu, which now pays the day's bonus. Every choice is a
// scripted tap on a control found by its name; nothing in the test calls into the game to choose.
//
// It runs in an offscreen window and saves what the newcomer sees in the build's screenshots
// folder ("newcomer-*.png"). The menus are drawn every frame; the match, whose pictures other
// tests look at, is not drawn, so that it plays in seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "economy/Settings.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "match/Autoplay.h"
#include "match/Player.h"
#include "match/hud/PanelMessage.h"
#include "scenes/GameSession.h"
#include "scenes/mainmenu/MainMenuSceneUI.h"
#include "scenes/mapchoice/ItemBocceMap.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

std::string TextOf(GameSession& game, const std::string& name) {
  engine::SceneObject* object = game.Find(name);
  engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string("<no text " + name + ">");
}

std::string Localized(Localization::Keys key) {
  return Localization::GetString(key).value_or("?");
}

class NewcomerPath : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce newcomer", error);
    if (window)
      renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    game.reset();
    renderer.reset();
    window.reset();
  }

  void Start() {
    GameSession::Options options;
    options.beforeStart = [this](engine::Runtime& rt) {
      if (!renderer)
        return;
      rt.AddHook(engine::FramePhase::Render, [this, &rt] {
        if (rt.Scenes().ActiveScene().name != "BocceScene")
          renderer->RenderFrame(rt);
      });
    };
    game.emplace(options);
  }

  // Saves the frame just drawn (no window: nothing to save).
  void Shoot(const std::string& file) {
    if (!renderer)
      return;
    game->Frames(1);
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string())) << file;
    shots.insert(file);
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::optional<GameSession> game;
  std::set<std::string> shots;
};

TEST_F(NewcomerPath, FromAFreshProfileToAMatchAndBackToTheMenu) {
  Start();
  Autoplay::SetEnabled(true);
  BallOwner winner = BallOwner::None;
  int rounds = 0;
  engine::ScopedConnection<const Player::RoundReport&> reports(Player::Events().roundScored,
                                                               [&](const Player::RoundReport& report) {
                                                                 ++rounds;
                                                                 winner = report.winner;
                                                               });
  ASSERT_TRUE(game->Started());
  GameSession& g = *game;

  // The loading scene: the bar, then the menu once sign-in is over.
  ASSERT_EQ(g.Scene(), "LoadingScene");
  engine::SceneObject* barObject = g.Find("SliderLoading");
  ASSERT_NE(barObject, nullptr);
  Shoot("newcomer-loading.png");
  EXPECT_GT(barObject->GetComponent<engine::Slider>()->Value(), 0.0f);
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 5.0));

  // The tutorial question comes two seconds after the menu appears; nothing else does.
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown("PanelMessage"); }, 3.0));
  EXPECT_EQ(TextOf(g, "Caption"), Localized(Localization::Keys::PanelMessage_Caption_Tutorial));
  EXPECT_FALSE(g.Shown("PanelDailyBonus"));
  EXPECT_FALSE(g.Shown("MenuBalls"));
  g.Seconds(0.5);
  Shoot("newcomer-tutorial-question.png");
  g.Script().TapElement("ButtonNo").Wait(30);
  ASSERT_TRUE(g.Play());
  EXPECT_EQ(g.Scene(), "MainMenuScene");
  EXPECT_FALSE(g.Shown("PanelMessage"));
  EXPECT_TRUE(g.Shown("MenuBalls"));
  EXPECT_TRUE(Settings::Data().TutorialCompleted);
  EXPECT_FALSE(Settings::Data().PlayerName.empty());
  // A first run asks only the question: the overdue bonus waits for the next visit.
  g.Seconds(3.0);
  EXPECT_FALSE(g.Shown("PanelDailyBonus"));
  Shoot("newcomer-menu.png");

  // A look at the settings, closed again with the name sign-in proposed.
  g.Script().TapElement("ButtonSettings").Wait(40);
  ASSERT_TRUE(g.Play());
  EXPECT_TRUE(g.Shown("PanelSettings"));
  EXPECT_FALSE(g.Shown("PanelButtons"));
  Shoot("newcomer-settings.png");
  g.Script().TapElement("ButtonSettingsOk").Wait(40);
  ASSERT_TRUE(g.Play());
  EXPECT_FALSE(g.Shown("PanelSettings"));
  EXPECT_TRUE(g.Shown("PanelButtons"));

  // Single player, Easy: the lobby's line, then the map choice with the first map chosen.
  g.Script().TapElement("ButtonSinglePlayer").Wait(40).TapElement("ButtonEasy");
  ASSERT_TRUE(g.Play());
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "LobbyScene"; }, 1.0));
  EXPECT_EQ(TextOf(g, "TextMatchmakerProgress"), Localized(Localization::Keys::LobbyScene_InitSpGame));
  EXPECT_EQ(GameManager::Instance()->DifficultyLevel(), GameManager::Difficulty::Easy);
  EXPECT_FALSE(GameManager::Instance()->IsMp());
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MapChoiceScene"; }, 3.0));
  g.Frames(2);
  EXPECT_EQ(TextOf(g, "LabelScene"), "Summer Garden");
  g.Script().TapElement("ItemMapIndoor").Wait(5);
  ASSERT_TRUE(g.Play());
  EXPECT_EQ(TextOf(g, "LabelScene"), "Sports Hall");
  EXPECT_EQ(GameManager::Instance()->CurrentBocceMapTemplate(), "MapIndoor");
  // Each entry shows its map's picture, drawn from the map at build time.
  for (const char* item : {"ItemMapSG", "ItemMapIndoor", "ItemMapRoman", "ItemMapBar", "ItemMapSGNight"}) {
    engine::SceneObject* picture = g.Find(item) ? g.Find(item)->FindChild("MapImage") : nullptr;
    ASSERT_NE(picture, nullptr) << item;
    EXPECT_NE(picture->GetComponent<engine::Image>()->MainTexture(), nullptr) << item << " has no picture";
  }
  EXPECT_EQ(g.Find("ItemMapSGTutorial"), nullptr) << "the tutorial's map is offered";
  g.Seconds(0.6);  // the scene's fade from black
  Shoot("newcomer-map-choice.png");
  g.Script().TapElement("ButtonStartGame");
  ASSERT_TRUE(g.Play());

  // The match, played to its end by the autoplayer on the newcomer's side.
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "BocceScene"; }, 1.0));
  ASSERT_NE(Player::Local(), nullptr);
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown("PanelEndOfGame"); }, 3600.0)) << "the match never ended";
  EXPECT_NE(winner, BallOwner::None);
  EXPECT_GE(rounds, 1);
  const int coinsAfterMatch = Settings::Data().GetCoins();
  g.Seconds(1.0);

  // "Main menu", and "Later" to the rating question: back on the menu.
  g.Script().TapElement("ButtonExitMainMenu").Wait(10);
  ASSERT_TRUE(g.Play());
  if (g.Shown("PanelMessage")) {
    g.Script().TapElement("ButtonLater").Wait(10);
    ASSERT_TRUE(g.Play());
  }
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 2.0));
  EXPECT_TRUE(g.Shown("PanelButtons"));

  // The second visit pays the overdue bonus (a bonus due outranks the advertisement).
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown("PanelDailyBonus"); }, 3.0));
  EXPECT_EQ(g.Find("AdPanel"), nullptr);
  g.Seconds(0.5);
  Shoot("newcomer-daily-bonus.png");
  const std::string bonusText = TextOf(g, "TextDailyBonus");
  const int bonus = std::stoi(bonusText.substr(bonusText.rfind(' ') + 1));
  EXPECT_GE(bonus, MainMenuSceneUI::kDailyBonusMin);
  EXPECT_LE(bonus, MainMenuSceneUI::kDailyBonusMax);
  g.Script().TapElement("ButtonDailyBonusOk").Wait(10);
  ASSERT_TRUE(g.Play());
  EXPECT_FALSE(g.Shown("PanelDailyBonus"));
  EXPECT_EQ(Settings::Data().GetCoins(), coinsAfterMatch + bonus);
  EXPECT_EQ(TextOf(g, "TextCoins"), std::to_string(coinsAfterMatch + bonus));
  EXPECT_EQ(Settings::Data().DailyLoginRewardLastCollectedTime.Date(), engine::DateTime::Now().Date());

  if (renderer) {
    EXPECT_EQ(shots, (std::set<std::string>{"newcomer-loading.png", "newcomer-tutorial-question.png",
                                            "newcomer-menu.png", "newcomer-settings.png",
                                            "newcomer-map-choice.png", "newcomer-daily-bonus.png"}));
  }
}

}  // namespace
}  // namespace bocce
