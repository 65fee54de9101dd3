// The map choice as a player meets it after the lobby: the first map chosen to begin with, one
// entry highlighted whatever is tapped and how often, and the tutorial's path, which takes the
// tutorial's map and goes straight on to the match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "scenes/GameSession.h"
#include "scenes/mapchoice/ItemBocceMap.h"
#include "services/GameManager.h"
#include "services/Localization.h"

namespace bocce {
namespace {

// Each test drives a whole game session from the main menu by scripted taps on named controls,
// running frames until the expected scene is active, then checks what is on screen against the
// state held by GameManager. This helper gathers the map name of each selected entry, so comparing
// its result with a one-name list fails both when nothing is highlighted and when two entries are.
std::vector<std::string> Highlighted(engine::Runtime& runtime) {
  std::vector<std::string> names;
  for (ItemBocceMap* item : runtime.FindObjectsOfType<ItemBocceMap>())
    if (item->Selected())
      names.push_back(item->MapName());
  return names;
}

TEST(MapChoice, KeepsExactlyOneEntryHighlighted) {
  GameSession game(GameSession::Returning());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Frames(2);
  game.Script().TapElement("ButtonSinglePlayer").Wait(30).TapElement("ButtonHard");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MapChoiceScene"; }, 3.0));
  game.Frames(2);
  EXPECT_EQ(GameManager::Instance()->DifficultyLevel(), GameManager::Difficulty::Hard);
  // No entry has been tapped yet, so this is the default selection.
  EXPECT_EQ(Highlighted(game.Runtime()), std::vector<std::string>{"MapSG"});

  struct Tap {
    const char* item;
    const char* highlighted;
  };
  // Roman comes twice in a row because a second tap on the chosen entry must leave it chosen, not
  // toggle it off; the last tap returns to the map that was highlighted at the start.
  for (const Tap& tap : {Tap{"ItemMapRoman", "MapRoman"}, Tap{"ItemMapRoman", "MapRoman"},
                         Tap{"ItemMapSGNight", "MapSGNight"}, Tap{"ItemMapSG", "MapSG"}}) {
    game.Script().TapElement(tap.item).Wait(2);
    ASSERT_TRUE(game.Play());
    EXPECT_EQ(Highlighted(game.Runtime()), std::vector<std::string>{tap.highlighted})
        << "after tapping " << tap.item;
    // The highlight and the stored choice are separate state, so both are checked after each tap.
    EXPECT_EQ(GameManager::Instance()->CurrentBocceMapTemplate(), tap.highlighted);
  }
}

TEST(MapChoice, TheTutorialTakesItsOwnMapAndStartsTheMatch) {
  GameSession game(GameSession::Returning());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Frames(2);
  game.Script().TapElement("ButtonTutorial");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "LobbyScene"; }, 1.0));
  engine::SceneObject* line = game.Find("TextMatchmakerProgress");
  ASSERT_NE(line, nullptr);
  // A missing translation becomes "?", so the comparison fails unless the label shows that too.
  EXPECT_EQ(line->GetComponent<engine::Text>()->GetText(),
            Localization::GetString(Localization::Keys::LobbyScene_InitTutorialGame).value_or("?"));
  EXPECT_TRUE(GameManager::Instance()->IsTutorial());
  // Nothing is tapped after the tutorial button, so the match has to open by itself within the
  // limit.
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "BocceScene"; }, 3.0));
  EXPECT_EQ(GameManager::Instance()->CurrentBocceMapTemplate(), "MapSGTutorial");
  bool tutorialStarted = false;
  // Other events may surround the one sought; a single match is enough, and repeats are not
  // counted.
  for (const auto& event : game.AnalyticsEvents().Events())
    tutorialStarted |= event.name == "tutorial_start";
  EXPECT_TRUE(tutorialStarted);
}

TEST(Lobby, ItsExitLeavesTheTutorialAndGoesBackToTheMenu) {
  GameSession game(GameSession::Returning());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Frames(2);
  // The short wait puts the exit tap inside the lobby's own delay, before the match begins.
  game.Script().TapElement("ButtonTutorial").Wait(5).TapElement("ButtonExit");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 1.0));
  EXPECT_FALSE(GameManager::Instance()->IsTutorial());
  // The one-player host had not started yet, and does not start behind the menu's back.
  game.Seconds(2.0);
  EXPECT_EQ(game.Scene(), "MainMenuScene");
}

}  // namespace
}  // namespace bocce
