// A returning player's ball sets in the match's picker ("Choose your balls"), reached the way a
// player reaches it: the platform services installed as the game's start installs them (which
// already reads the catalogue for the house advertisement), the loading scene's sign-in, the
// main menu, a single-player match, and its picker, which opens as the match begins. Three ways to own a set:
// bought in the store in this run, bought in an earlier run (in the profile before the start),
// and unlocked by the cloud merge at sign-in (in the saved game of another device). Each set is
// listed in the picker of the next match.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/PlatformSetup.h"
#include "economy/BallCharacteristics.h"
#include "economy/GPGManager.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/core/FileStore.h"
#include "match/hud/HudBuilder.h"
#include "match/hud/ItemBallLookAndFeelSimple.h"
#include "match/hud/ListBalls.h"
#include "scenes/GameSession.h"
#include "scenes/store/StoreBagTap.h"
#include "support/BallSets.h"

namespace bocce {
namespace {

constexpr const char* kBrass = "790e5e5b-7b3f-4513-8561-aa3c25ab3ad0";

class BoughtSetsInThePicker : public ::testing::Test {
 protected:
  // `owned`: sets in the profile before the start; `cloud`: the saved game of another device.
  void Start(int coins, std::vector<std::string> owned, std::optional<std::string> cloud = std::nullopt) {
    GameSession::Options options;
    const engine::DateTime now = engine::DateTime::FromDate(2026, 12, 24).AddSeconds(15 * 3600.0);
    options.profile = [coins, now, owned](Settings::SaveData& profile) {
      profile.PlayerName = "Ada";
      profile.TutorialCompleted = true;
      profile.DailyLoginRewardLastCollectedTime = now;
      profile.SetPointsCoins(40, coins);
      for (const std::string& id : owned)
        profile.AddBallInfo(id);
    };
    options.beforeStart = [now, cloud](engine::Runtime&) {
      engine::DateTime::SetNowForTesting(now);
      PlatformSetup::Values values;
      values.platform =
          cloud ? engine::GameServices::Platform::Android : engine::GameServices::Platform::Desktop;
      PlatformSetup::Install(values);
      if (cloud) {
        const std::filesystem::path file = engine::DataDirectory::Path() / "cloud" /
                                           (std::string(GPGManager::kSavedGameName) + ".savedgame");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::FileStore::WriteAtomic(file, *cloud));
      }
    };
    game.emplace(options);
    ASSERT_TRUE(game->Started());
    ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MainMenuScene"; }, 5.0));
    game->Seconds(3.0);
  }
  void TearDown() override {
    game.reset();
    PlatformSetup::Uninstall();
  }

  void Tap(const std::string& element) {
    game->Script().TapElement(element).Wait(60);
    ASSERT_TRUE(game->Play());
  }
  // Taps the bag where the store's camera shows it.
  void TapBag(int number) { TapStoreBag(*game, number); }

  // From the main menu into an easy single-player match, with its picker open.
  void PlayAndOpenThePicker() {
    game->Script().TapElement("ButtonSinglePlayer").Wait(30).TapElement("ButtonEasy");
    ASSERT_TRUE(game->Play());
    ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MapChoiceScene"; }, 3.0));
    game->Frames(2);
    game->Script().TapElement("ButtonStartGame");
    ASSERT_TRUE(game->Play());
    ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "BocceScene"; }, 3.0));
    // The picker opens by itself as the match begins; a player who has closed it taps its button.
    if (!game->RunUntil([&] { return game->Shown(HudBuilder::kSelectBallPanel); }, 3.0))
      Tap("ButtonSelectBall");
    ASSERT_TRUE(game->RunUntil([&] { return game->Shown(HudBuilder::kSelectBallPanel); }, 3.0))
        << "the picker is open";
    game->Frames(2);
  }

  // The names of the picker's rows, top to bottom.
  std::vector<std::string> PickerRows() {
    std::vector<std::string> names;
    const std::vector<ListBalls*> lists = game->Runtime().FindObjectsOfType<ListBalls>();
    if (lists.size() != 1) {
      ADD_FAILURE() << lists.size() << " ball lists in the match";
      return names;
    }
    for (const auto& row : lists.front()->Rows()) {
      if (row && row->Characteristics())
        names.push_back(row->Characteristics()->Text());
    }
    return names;
  }

  std::optional<GameSession> game;
};

TEST_F(BoughtSetsInThePicker, ASetBoughtInTheStoreInThisRunIsListedInTheNextMatch) {
  Start(25, {});
  Tap("ButtonStore");
  ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "StoreScene"; }, 3.0));
  game->Seconds(1.0);
  TapBag(4);  // Iron, 10 coins
  Tap("ButtonCheckout");
  Tap("ButtonPurchase");
  ASSERT_EQ(Settings::Data().GetCoins(), 15) << "Iron bought";
  Tap("ButtonExit");
  ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MainMenuScene"; }, 3.0));
  game->Seconds(1.0);
  PlayAndOpenThePicker();
  EXPECT_EQ(PickerRows(), (std::vector<std::string>{"Iron", "Spring", "Rubber"}));
}

TEST_F(BoughtSetsInThePicker, SetsBoughtInAnEarlierRunAreListed) {
  Start(0, {testing_support::kRock, kBrass});
  PlayAndOpenThePicker();
  EXPECT_EQ(PickerRows(), (std::vector<std::string>{"Brass", "Rock", "Spring", "Rubber"}));
}

TEST_F(BoughtSetsInThePicker, ASetUnlockedByTheCloudMergeAtSignInIsListed) {
  Start(0, {}, "0;0;" + std::string(testing_support::kRock));
  ASSERT_NE(Settings::Data().FindBallInfo(testing_support::kRock), nullptr) << "the merge added Rock";
  PlayAndOpenThePicker();
  EXPECT_EQ(PickerRows(), (std::vector<std::string>{"Rock", "Spring", "Rubber"}));
}

}  // namespace
}  // namespace bocce
