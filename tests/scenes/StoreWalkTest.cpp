// A returning player with 25 coins walks through the store with the mouse alone: from the main
// menu's store button to the stage, taps the "Iron" bag (10 coins), reads its detail panel, goes
// to the counter and buys it; then tries the "Steel" bag (130 coins), which the counter refuses,
// and backs out. Every move is a scripted tap on a control found by its name, or on a bag where
// the store camera sees it; nothing in the test calls into the store to choose. Afterwards the
// profile is read back from its file.
//
// It runs in an offscreen window when one can be opened and saves what the player sees in the
// build's screenshots folder ("store-*.png"); without a window it plays the same way headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/GameSession.h"
#include "scenes/store/BallStorePlate.h"
#include "scenes/store/BallsBag.h"
#include "scenes/store/CameraStoreStateController.h"
#include "scenes/store/StoreBagTap.h"
#include "scenes/store/StoreSceneBuilder.h"
#include "scenes/store/StoreSceneUI.h"
#include "support/BallSets.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

using State = CameraStoreStateController::State;

std::string TextOf(GameSession& game, const std::string& name) {
  engine::SceneObject* object = game.Find(name);
  engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string("<no text " + name + ">");
}

class StoreWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce store", error);
    if (window)
      renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    game.reset();
    renderer.reset();
    window.reset();
  }

  void Start(int coins) {
    GameSession::Options options;
    const engine::DateTime now = engine::DateTime::FromDate(2026, 12, 24).AddSeconds(15 * 3600.0);
    options.profile = [coins, now](Settings::SaveData& profile) {
      profile.PlayerName = "Ada";
      profile.TutorialCompleted = true;
      profile.DailyLoginRewardLastCollectedTime = now;
      profile.SetPointsCoins(40, coins);
    };
    options.beforeStart = [this, now](engine::Runtime& rt) {
      engine::DateTime::SetNowForTesting(now);
      if (!renderer)
        return;
      rt.AddHook(engine::FramePhase::Render, [this, &rt] { renderer->RenderFrame(rt); });
    };
    game.emplace(options);
    ASSERT_TRUE(game->Started());
    ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MainMenuScene"; }, 5.0));
    game->Seconds(3.0);
  }

  void Shoot(const std::string& file) {
    if (!renderer)
      return;
    game->Frames(1);
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string())) << file;
  }

  // Taps the bag where the store's camera shows it.
  void TapBag(int number) { TapStoreBag(*game, number); }
  void Tap(const std::string& element) {
    game->Script().TapElement(element).Wait(60);
    ASSERT_TRUE(game->Play());
  }

  State View() const {
    const CameraStoreStateController* camera = CameraStoreStateController::Instance();
    return camera ? camera->CameraState() : State::Look;
  }
  BallStorePlate* PlateOf(int number) {
    engine::SceneObject* bag = game->Find("BallsBag" + std::to_string(number));
    return bag ? bag->GetComponent<BallsBag>()->Plate() : nullptr;
  }
  bool Interactable(const std::string& button) {
    engine::SceneObject* object = game->Find(button);
    return object && object->GetComponent<engine::Button>()->Interactable();
  }
  static bool Owned(const char* id) {
    const Settings::BallInfo* info = Settings::Data().FindBallInfo(id);
    return info && info->Unlocked;
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::optional<GameSession> game;
};

TEST_F(StoreWalk, FromTheMenuToABagTheCounterAndAPurchaseThenARefusedOne) {
  Start(25);
  GameSession& g = *game;
  Shoot("store-menu.png");
  Tap("ButtonStore");
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "StoreScene"; }, 3.0));
  g.Seconds(1.0);
  Shoot("store-stage.png");
  EXPECT_EQ(View(), State::Look);
  EXPECT_FALSE(g.Shown("ButtonBack"));
  EXPECT_FALSE(g.Shown("ItemBallLookAndFeel"));
  // Bags in catalogue order: 1 Rubber (owned), 4 Iron (10), 5 Steel (130).
  ASSERT_NE(PlateOf(4), nullptr);
  EXPECT_EQ(PlateOf(4)->text->GetText(), "10");
  EXPECT_EQ(PlateOf(4)->background->GetColor().r, 1.0f);
  EXPECT_EQ(PlateOf(5)->background->GetColor().r, 0.5f);
  EXPECT_TRUE(PlateOf(1)->check->ActiveSelf());

  TapBag(4);
  EXPECT_EQ(View(), State::ShowBalls);
  ASSERT_NE(StoreSceneUI::BallsBagSelected(), nullptr);
  EXPECT_EQ(StoreSceneUI::BallsBagSelected()->Owner().Name(), "BallsBag4");
  EXPECT_EQ(TextOf(g, "TextName"), "Iron");
  const BallCharacteristics* iron = BallCharacteristics::Find(testing_support::kIron);
  ASSERT_NE(iron, nullptr);
  EXPECT_FLOAT_EQ(g.Find("SliderBounciness")->GetComponent<engine::Slider>()->Value(),
                  iron->BouncinessProcentual());
  EXPECT_FLOAT_EQ(g.Find("SliderTossAimAccuracy")->GetComponent<engine::Slider>()->Value(),
                  iron->TossAimAccuracyProcentual());
  EXPECT_EQ(TextOf(g, "TextBackSpinCount"), "x" + std::to_string(iron->BackSpinCount()));
  EXPECT_TRUE(Interactable("ButtonCheckout"));
  // A tap on another bag while one is shown changes nothing.
  TapBag(3);
  EXPECT_EQ(StoreSceneUI::BallsBagSelected()->Owner().Name(), "BallsBag4");
  Shoot("store-detail.png");

  Tap("ButtonCheckout");
  EXPECT_EQ(View(), State::Purchase);
  EXPECT_TRUE(g.Shown("ItemInvoice"));
  EXPECT_FALSE(g.Shown("ItemBallLookAndFeel"));
  EXPECT_EQ(TextOf(g, "TextBalance"), "25");
  EXPECT_EQ(TextOf(g, "TextPrice"), "10");
  EXPECT_TRUE(Interactable("ButtonPurchase"));
  Shoot("store-counter.png");

  Tap("ButtonPurchase");
  EXPECT_EQ(View(), State::Look);
  EXPECT_EQ(StoreSceneUI::BallsBagSelected(), nullptr);
  EXPECT_EQ(Settings::Data().GetCoins(), 15);
  EXPECT_TRUE(Owned(testing_support::kIron));
  EXPECT_TRUE(PlateOf(4)->check->ActiveSelf());
  EXPECT_FALSE(PlateOf(4)->text->Owner().ActiveSelf());
  EXPECT_EQ(TextOf(g, "TextCoins"), "15");
  g.Seconds(1.0);
  Shoot("store-bought.png");

  // Steel costs 130: the counter is reached (the set is not owned) but the purchase refused.
  TapBag(5);
  EXPECT_TRUE(Interactable("ButtonCheckout"));
  Tap("ButtonCheckout");
  EXPECT_EQ(View(), State::Purchase);
  EXPECT_FALSE(Interactable("ButtonPurchase"));
  Tap("ButtonPurchase");
  EXPECT_EQ(View(), State::Purchase);
  EXPECT_EQ(Settings::Data().GetCoins(), 15);
  EXPECT_FALSE(Owned(testing_support::kSteel));
  Shoot("store-refused.png");
  Tap("ButtonBack");
  EXPECT_EQ(View(), State::ShowBalls);
  Tap("ButtonBack");
  EXPECT_EQ(View(), State::Look);
  EXPECT_EQ(StoreSceneUI::BallsBagSelected(), nullptr);

  // An owned set can be looked at, not checked out.
  TapBag(1);
  EXPECT_EQ(View(), State::ShowBalls);
  EXPECT_FALSE(Interactable("ButtonCheckout"));
  Tap("ButtonBack");

  Tap("ButtonExit");
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 3.0));

  // The next start reads the purchase from the file.
  Settings::ResetForTesting();
  Settings::Load();
  EXPECT_EQ(Settings::Data().GetCoins(), 15);
  EXPECT_TRUE(Owned(testing_support::kIron));
  EXPECT_FALSE(Owned(testing_support::kSteel));
  EXPECT_EQ(Settings::Data().BallInfos.size(), 1u);
}

// With 9 coins the 10-coin "Rock" is grey on the stage; it can be checked out, the purchase not.
// Its coins button opens the packs; buying one goes through the store's confirmation panel.
TEST_F(StoreWalk, NineCoinsAreNotEnoughForRockAndACoinPackIsBoughtOnItsPanel) {
  Start(9);
  GameSession& g = *game;
  Tap("ButtonStore");
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "StoreScene"; }, 3.0));
  g.Frames(5);
  EXPECT_EQ(PlateOf(3)->background->GetColor().r, 0.5f);
  TapBag(3);
  Tap("ButtonCheckout");
  EXPECT_EQ(View(), State::Purchase);
  EXPECT_FALSE(Interactable("ButtonPurchase"));
  Tap("ButtonBack");
  Tap("ButtonBack");

  ASSERT_TRUE(Interactable("ButtonBuyCoins"));
  Tap("ButtonBuyCoins");
  EXPECT_TRUE(g.Shown("ListProducts"));
  Shoot("store-packs.png");
  g.Script().TapElement("ItemProduct").Wait(30);
  ASSERT_TRUE(g.Play());
  EXPECT_FALSE(g.Shown("ListProducts"));
  ASSERT_TRUE(g.Shown("PurchasePanel"));
  EXPECT_EQ(TextOf(g, "PurchaseTitle"), "1000 Coins (Bocce)");
  Shoot("store-pack-panel.png");
  Tap("PurchaseButtonBuy");
  EXPECT_FALSE(g.Shown("PurchasePanel"));
  EXPECT_EQ(Settings::Data().GetCoins(), 1009);
  // Now Rock is affordable: its plate turned white.
  EXPECT_EQ(PlateOf(3)->background->GetColor().r, 1.0f);
  Settings::ResetForTesting();
  Settings::Load();
  EXPECT_EQ(Settings::Data().GetCoins(), 1009);
}

}  // namespace
}  // namespace bocce
