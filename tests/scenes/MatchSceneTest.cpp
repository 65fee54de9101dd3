// The match scene as its builder leaves it: one controller that holds every object the scene's
// builders made, the ball-set list inside the HUD's drop-down panel (the panel the HUD's button
// opens), and the reward button linked to the match's own reward and message panels. Going back
// is left to the HUD's exit button, so the controller's back keeps the match on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "match/MatchSession.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/HudBuilder.h"
#include "match/hud/ListBalls.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelReward.h"
#include "scenes/match/MatchSceneUI.h"
#include "services/SceneNames.h"

namespace bocce {
namespace {

// Null stands for both no controller and more than one, so the null checks in the tests also catch
// a scene built with a duplicate.
MatchSceneUI* Controller(engine::Runtime& runtime) {
  const std::vector<MatchSceneUI*> controllers = runtime.FindObjectsOfType<MatchSceneUI>();
  return controllers.size() == 1 ? controllers.front() : nullptr;
}

// Climbs the parent chain to the root, comparing addresses, so any depth counts. The walk starts
// at the parent, which means an object is not below itself.
bool Below(const engine::SceneObject& object, const engine::SceneObject& ancestor) {
  for (const engine::SceneObject* o = object.Parent(); o; o = o->Parent())
    if (o == &ancestor)
      return true;
  return false;
}

TEST(MatchScene, TheControllerHoldsWhatTheBuildersMade) {
  // Each pass builds its own match, which is destroyed at the end of the loop body, before the
  // next one starts.
  for (const bool autoplay : {true, false}) {
    SCOPED_TRACE(autoplay ? "with autoplay" : "without autoplay");
    MatchSession::Options options;
    options.autoplay = autoplay;
    MatchSession match(options);
    match.Frames(2);
    ASSERT_EQ(match.Runtime().Scenes().ActiveScene().name, SceneNames::kMatch);
    MatchSceneUI* ui = Controller(match.Runtime());
    // Stops here on null because everything below dereferences the controller.
    ASSERT_NE(ui, nullptr);

    // Each reference is reduced to a flag beside its name, so the loop below can list every unset
    // one in a single run instead of stopping at the first.
    const struct {
      const char* name;
      bool set;
    } references[] = {
        {"mainCamera", static_cast<bool>(ui->mainCamera)},
        {"windowCamera", static_cast<bool>(ui->windowCamera)},
        {"aimCamera", static_cast<bool>(ui->aimCamera)},
        {"cameraController", static_cast<bool>(ui->cameraController)},
        {"hud", static_cast<bool>(ui->hud)},
        {"selectBallPanel", static_cast<bool>(ui->selectBallPanel)},
        {"buttonReward", static_cast<bool>(ui->buttonReward)},
        {"listBalls", static_cast<bool>(ui->listBalls)},
        {"aiminator", static_cast<bool>(ui->aiminator)},
        {"aimLink", static_cast<bool>(ui->aimLink)},
        {"aim2D", static_cast<bool>(ui->aim2D)},
        {"closeCallView", static_cast<bool>(ui->closeCallView)},
        {"countDown", static_cast<bool>(ui->countDown)},
        {"panelMessage", static_cast<bool>(ui->panelMessage)},
        {"panelEndOfGame", static_cast<bool>(ui->panelEndOfGame)},
        {"panelReward", static_cast<bool>(ui->panelReward)},
        {"audioManager", static_cast<bool>(ui->audioManager)},
        {"presentation", static_cast<bool>(ui->presentation)},
        {"keyboardShortcuts", static_cast<bool>(ui->keyboardShortcuts)},
    };
    for (const auto& reference : references)
      EXPECT_TRUE(reference.set) << reference.name;
    // The one reference that depends on the option: set in the first pass, empty in the second.
    EXPECT_EQ(static_cast<bool>(ui->autoplay), autoplay);
    EXPECT_FALSE(ui->replayDriver);
    // Compares identity, since a second HUD would also pass the plain check for being set.
    EXPECT_EQ(ui->hud.Get(), HUD::Instance());
  }
}

// One match, its scene built and two frames on.
class MatchSceneBuilt : public ::testing::Test {
 protected:
  // A fatal assertion in a helper would not by itself name the test's expectation, so a missing
  // controller is left as null here and each test asserts on it first.
  void SetUp() override {
    match.Frames(2);
    ui = Controller(match.Runtime());
  }

  // Holds the runtime the controller lives in; `ui` is a plain pointer into it and owns nothing.
  MatchSession match;
  MatchSceneUI* ui = nullptr;
};

TEST_F(MatchSceneBuilt, TheBallSetListIsInThePanelTheHudsButtonOpens) {
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->selectBallPanel);
  ASSERT_TRUE(ui->listBalls);
  EXPECT_EQ(ui->selectBallPanel->Name(), HudBuilder::kSelectBallPanel);
  // Any depth under the panel is accepted, so containers may be put between the panel and the
  // list.
  EXPECT_TRUE(Below(ui->listBalls->Owner(), *ui->selectBallPanel));
  DropDownControl* dropDown = ui->hud->DropDownSelectBall();
  ASSERT_NE(dropDown, nullptr);
  ASSERT_TRUE(dropDown->dropDown);
  // Ties both halves together: the object the HUD's control opens is the very one the list was
  // found under.
  EXPECT_EQ(&dropDown->dropDown->Owner(), ui->selectBallPanel.Get());
}

TEST_F(MatchSceneBuilt, TheRewardButtonOpensTheMatchsOwnPanels) {
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->buttonReward);
  // The HUD's button and the reward component must sit on the same scene object.
  EXPECT_EQ(ui->buttonReward.Get(), ui->hud->ButtonReward()->Owner().GetComponent<ButtonReward>());
  ASSERT_TRUE(ui->panelReward);
  ASSERT_TRUE(ui->panelMessage);
  // Pointer equality matters here, as a button linked to another panel instance would still have
  // its reference set.
  EXPECT_EQ(ui->buttonReward->panelReward.Get(), ui->panelReward.Get());
  EXPECT_EQ(ui->buttonReward->panelMessage.Get(), ui->panelMessage.Get());
}

TEST_F(MatchSceneBuilt, TheRewardButtonCoversTheMatchWhileItsAdvertisementIsFetched) {
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->buttonReward);
  ASSERT_TRUE(ui->panelLoading) << "the match scene has a loading overlay";
  EXPECT_EQ(ui->buttonReward->panelLoading.Get(), ui->panelLoading.Get());
  EXPECT_EQ(ui->panelLoading->Name(), "PanelLoading");
  EXPECT_FALSE(ui->panelLoading->ActiveSelf()) << "hidden until an advertisement is asked for";
}

TEST_F(MatchSceneBuilt, GoingBackLeavesTheMatchToItsExitButton) {
  ASSERT_NE(ui, nullptr);
  // Taken before going back, because a reloaded match would have the same scene name but a new
  // controller, and this reference would then be empty.
  const engine::Ref<MatchSceneUI> before(ui);
  ui->Back();
  // Gives a scene change requested by the call time to happen, so that the checks below could
  // notice it.
  match.Frames(3);
  EXPECT_EQ(match.Runtime().Scenes().ActiveScene().name, SceneNames::kMatch);
  EXPECT_TRUE(before);
  EXPECT_TRUE(match.Network().IsActive());
}

}  // namespace
}  // namespace bocce
