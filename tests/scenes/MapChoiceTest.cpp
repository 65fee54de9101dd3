// The map choice as a player meets it after the lobby: the first map chosen to begin with, one
// entry highlighted whatever is tapped and how often, and the tutorial's path, which takes the
// tutorial's map and goes straight on to the match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProcessState.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "match/MapTemplates.h"
#include "scenes/GameSession.h"
#include "scenes/mapchoice/ItemBocceMap.h"
#include "scenes/mapchoice/MapChoiceSceneBuilder.h"
#include "scenes/mapchoice/MapChoiceSceneUI.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"

namespace bocce {
namespace {

// Checks which map ends up chosen on the way from the main menu to a match, and that leaving the
// lobby undoes a tutorial start. Three tests play the whole game with taps on named controls and
// wait for each scene before touching it; the joining-device test builds the map choice alone in a
// bare runtime and calls its handler directly. Choices live in the process-wide GameManager as
// well as in the list entries. Comparing the collected names with a one-element vector fails both
// when nothing is highlighted and when two entries are.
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
  // Nothing has been tapped yet, so this is the entry the scene selects by itself.
  EXPECT_EQ(Highlighted(game.Runtime()), std::vector<std::string>{"MapSG"});

  struct Tap {
    const char* item;
    const char* highlighted;
  };
  // MapRoman is tapped twice in a row because a second tap must not switch the highlight off; the
  // last tap returns to the entry that was selected at the start.
  for (const Tap& tap : {Tap{"ItemMapRoman", "MapRoman"}, Tap{"ItemMapRoman", "MapRoman"},
                         Tap{"ItemMapSGNight", "MapSGNight"}, Tap{"ItemMapSG", "MapSG"}}) {
    game.Script().TapElement(tap.item).Wait(2);
    ASSERT_TRUE(game.Play());
    EXPECT_EQ(Highlighted(game.Runtime()), std::vector<std::string>{tap.highlighted})
        << "after tapping " << tap.item;
    // The highlight and the stored template are separate state, so each tap must move both.
    EXPECT_EQ(GameManager::Instance()->CurrentBocceMapTemplate(), tap.highlighted);
  }
}

// A missing name adds a failure and yields an empty rectangle; the fatal assertions cannot be used
// in a function that returns a value.
engine::Rect ScreenRectOfItem(engine::Runtime& runtime, const std::string& mapName) {
  for (ItemBocceMap* item : runtime.FindObjectsOfType<ItemBocceMap>())
    if (item->MapName() == mapName)
      return item->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
  ADD_FAILURE() << "no entry for " << mapName;
  return {};
}

// The joining device is shown the host's choice: whichever map the host picks, the list moves so
// that its entry stands where the first one stood, highlighted.
TEST(MapChoice, OnTheJoiningDeviceTheListBringsTheHostsChoiceToItsTop) {
  bocce::ResetProcessState();
  {
    // The inner block destroys the runtime and its scene before the process state is reset again.
    engine::Runtime runtime;
    runtime.AddSystem<engine::Screen>().Set(1280, 720);
    runtime.AddSystem<engine::EventSystem>(runtime).Ui().SetScreenSize({1280.0f, 720.0f});
    GameManager::Instance()->StartLocalMP();
    // Answering "not the host" has to come before Build, so that the scene is set up as the
    // joining device from the start.
    LocalPlayerRole::SetHostQuery([] { return false; });
    MapChoiceSceneUI& ui = MapChoiceSceneBuilder::Build(runtime);
    runtime.Step(1.0 / 60.0);
    runtime.Step(1.0 / 60.0);
    // With at least three maps, the indices used below are distinct: for three they are 2, 1 and
    // 0.
    ASSERT_GE(ui.bocceMapTemplates.size(), 3u);
    const std::string first = ui.bocceMapTemplates.front().templateName;
    // A copy taken before any choice arrives, so it stays the reference while the list moves.
    const engine::Rect top = ScreenRectOfItem(runtime, first);
    // Going from the last entry back to the first makes the list move in both directions.
    for (std::size_t i : {ui.bocceMapTemplates.size() - 1, std::size_t{1}, std::size_t{0}}) {
      const std::string chosen = ui.bocceMapTemplates[i].templateName;
      SCOPED_TRACE(chosen);
      ui.OnSceneNameChanged(chosen);
      runtime.Step(1.0 / 60.0);
      EXPECT_EQ(Highlighted(runtime), std::vector<std::string>{chosen});
      const engine::Rect shown = ScreenRectOfItem(runtime, chosen);
      EXPECT_NEAR(shown.y, top.y, 0.5f);
      EXPECT_NEAR(shown.x, top.x, 0.5f);
    }
  }
  bocce::ResetProcessState();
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
  EXPECT_EQ(line->GetComponent<engine::Text>()->GetText(),
            Localization::GetString(Localization::Keys::LobbyScene_InitTutorialGame).value_or("?"));
  EXPECT_TRUE(GameManager::Instance()->IsTutorial());
  // No map is tapped in between: the map choice has to pass by itself within these three seconds.
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "BocceScene"; }, 3.0));
  EXPECT_EQ(GameManager::Instance()->CurrentBocceMapTemplate(), "MapSGTutorial");
  bool tutorialStarted = false;
  for (const auto& event : game.AnalyticsEvents().Events())
    tutorialStarted |= event.name == "tutorial_start";
  EXPECT_TRUE(tutorialStarted);
}

TEST(Lobby, ItsExitLeavesTheTutorialAndGoesBackToTheMenu) {
  GameSession game(GameSession::Returning());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 5.0));
  game.Frames(2);
  // The exit follows quickly so that it is the lobby's own; the map choice has a ButtonExit too.
  game.Script().TapElement("ButtonTutorial").Wait(5).TapElement("ButtonExit");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == "MainMenuScene"; }, 1.0));
  // The flag is kept in GameManager, which outlives the lobby scene, so leaving has to clear it.
  EXPECT_FALSE(GameManager::Instance()->IsTutorial());
  // The one-player host had not started yet, and does not start behind the menu's back.
  game.Seconds(2.0);
  EXPECT_EQ(game.Scene(), "MainMenuScene");
}

}  // namespace
}  // namespace bocce
