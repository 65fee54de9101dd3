// Going back in each scene the way the scene's controller defines it: the scenes a player leaves
// return to the main menu, and leave the host or connection they started; the loading scene, the
// main menu and the match stay where they are (the match's own exit asks first, through the HUD).
// Each case reaches its scene the way the player does where it can, then asks the controller to go
// back, as the scene's back button and Escape do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/net/NetworkManager.h"
#include "scenes/GameSession.h"
#include "scenes/shared/SceneController.h"
#include "services/GameManager.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

// The one controller of the running scene (null when there is none, or more than one).
SceneController* Controller(engine::Runtime& runtime) {
  const std::vector<SceneController*> controllers = runtime.FindObjectsOfType<SceneController>();
  return controllers.size() == 1 ? controllers.front() : nullptr;
}

bool NetworkRunning(engine::Runtime& runtime) {
  const engine::NetworkManager* network = engine::NetworkManager::Of(runtime);
  return network && network->IsActive();
}

bool ReachMenu(GameSession& game) {
  if (!game.RunUntil([&] { return game.Scene() == SceneNames::kMainMenu; }, 5.0))
    return false;
  game.Frames(2);
  return true;
}

struct Case {
  const char* name;
  // Brings the game to the scene; false when it did not get there.
  std::function<bool(GameSession&)> reach;
  const char* sceneAfterBack;
  // Whether the scene's controller is still the one that went back (no reload).
  bool sameController;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      {"Loading", [](GameSession& game) { return game.Scene() == SceneNames::kLoading; },
       SceneNames::kLoading, true},
      {"MainMenu", ReachMenu, SceneNames::kMainMenu, true},
      {"LocalLobby",
       [](GameSession& game) {
         if (!ReachMenu(game))
           return false;
         game.Script().TapElement("ButtonLocal");
         return game.Play() && game.RunUntil([&] { return game.Scene() == SceneNames::kLobby; }, 1.0) &&
                GameManager::Instance()->IsMp();
       },
       SceneNames::kMainMenu, false},
      {"MapChoice",
       [](GameSession& game) {
         if (!ReachMenu(game))
           return false;
         game.Script().TapElement("ButtonSinglePlayer").Wait(30).TapElement("ButtonHard");
         return game.Play() && game.RunUntil([&] { return game.Scene() == SceneNames::kMapChoice; }, 3.0) &&
                NetworkRunning(game.Runtime());
       },
       SceneNames::kMainMenu, false},
      {"Disconnected",
       [](GameSession& game) {
         if (!ReachMenu(game))
           return false;
         GameManager::Instance()->StartGlobalMP();
         game.Runtime().Scenes().LoadScene(SceneNames::kDisconnected);
         game.Frames(3);
         return game.Scene() == SceneNames::kDisconnected;
       },
       SceneNames::kMainMenu, false},
  };
  return cases;
}

TEST(SceneBack, EachSceneGoesBackWhereItsControllerSays) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    GameSession game(GameSession::Returning());
    ASSERT_TRUE(game.Started());
    game.Frames(1);
    ASSERT_TRUE(c.reach(game));
    SceneController* controller = Controller(game.Runtime());
    ASSERT_NE(controller, nullptr);
    const engine::Ref<SceneController> before(controller);

    controller->Back();
    game.Frames(3);

    EXPECT_EQ(game.Scene(), c.sceneAfterBack);
    EXPECT_EQ(static_cast<bool>(before), c.sameController);
    if (c.sceneAfterBack == std::string(SceneNames::kMainMenu)) {
      // Whatever the scene had started is over once the menu is back.
      EXPECT_FALSE(NetworkRunning(game.Runtime()));
      EXPECT_FALSE(GameManager::Instance()->IsTutorial());
    }
  }
}

TEST(SceneBack, FromTheTutorialsLobbyTheTutorialEnds) {
  GameSession game(GameSession::Returning());
  ASSERT_TRUE(ReachMenu(game));
  game.Script().TapElement("ButtonTutorial");
  ASSERT_TRUE(game.Play());
  ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == SceneNames::kLobby; }, 1.0));
  ASSERT_TRUE(GameManager::Instance()->IsTutorial());
  SceneController* controller = Controller(game.Runtime());
  ASSERT_NE(controller, nullptr);

  controller->Back();
  game.Frames(3);

  EXPECT_EQ(game.Scene(), SceneNames::kMainMenu);
  EXPECT_FALSE(GameManager::Instance()->IsTutorial());
}

}  // namespace
}  // namespace bocce
