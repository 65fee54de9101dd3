// A new player takes the tutorial the way a person would: on the first run they answer yes to the
// main menu's question, and then do what each step's panel asks with the mouse alone: switch the
// aiming mode, drag the aim, press "Throw", switch the perks and the throw kind, finish the round,
// and in the store tap a box, check out, buy, and watch the video for coins, back to the menu.
// Every choice is a scripted tap or drag on a control found by its name, or on a point of the
// court or a bag where the camera shows it; nothing in the tests calls into the tutorial to move
// it on. The tests watch what the player would see: which step's panel shows, the hands, the green
// areas, which controls can be pressed, and at the end the profile read back from its file.
//
// Other cases: a player who skips at the first step and at a middle one; one who does nothing
// (each wait gives up after its time and the step comes again) and one who tries to throw before
// being asked. Time is the game's own fixed 1/60 s frames: the tutorial's wall clock is the
// runtime's real time, which the frames drive.
//
// With an offscreen window, four steps are saved in the build's screenshots folder
// ("tutorial-*.png"); only those frames are drawn, so the match plays in seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/Internet.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/input/Key.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/PlayGround.h"
#include "match/Player.h"
#include "match/hud/Aiminator.h"
#include "match/hud/HUD.h"
#include "scenes/GameSession.h"
#include "scenes/store/BallStorePlate.h"
#include "scenes/store/BallsBag.h"
#include "scenes/store/CameraStoreStateController.h"
#include "scenes/store/StoreSceneBuilder.h"
#include "scenes/tutorial/HandPoint.h"
#include "scenes/tutorial/TutorialSceneUI.h"
#include "services/ClickEvent.h"
#include "services/GameManager.h"
#include "services/Localization.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

using Step = TutorialSceneUI::TutorialStep;
using engine::DateTime;

const DateTime kNow = DateTime::FromDate(2026, 12, 26).AddSeconds(11 * 3600.0);

// The online check before the video answers at once, from this machine.
class OnlineHttp final : public engine::HttpClient {
 public:
  engine::HttpResponse Get(const std::string&, const engine::HttpRequestOptions&) override {
    return {true, 200, "<html>online</html>", ""};
  }
};

std::string PanelOf(Step step) {
  return "PanelMessage" + TutorialSceneUI::StepName(step);
}

class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::HttpClient::Install(std::make_shared<OnlineHttp>());
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce tutorial", error);
    if (window)
      renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    game.reset();
    renderer.reset();
    window.reset();
  }

  // A first run (yes to the question), or a returning player's (the menu's tutorial button), up
  // to the first step's panel in the match.
  void StartTheTutorial(std::function<void(Settings::SaveData&)> returning = nullptr) {
    GameSession::Options options;
    options.profile = returning;
    options.beforeStart = [this](engine::Runtime& rt) {
      DateTime::SetNowForTesting(kNow);
      Internet::SetAddress("http://127.0.0.1:9/");
      if (!renderer)
        return;
      rt.AddHook(engine::FramePhase::Render, [this, &rt] {
        if (draw_)
          renderer->RenderFrame(rt);
      });
    };
    game.emplace(options);
    ASSERT_TRUE(game->Started());
    GameSession& g = *game;
    ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 5.0));
    if (returning) {
      g.Seconds(0.5);
      Tap("ButtonTutorial");
    } else {
      ASSERT_TRUE(g.RunUntil([&] { return g.Shown("PanelMessage"); }, 3.0));
      ASSERT_EQ(TextOf("Caption"),
                Localization::GetString(Localization::Keys::PanelMessage_Caption_Tutorial).value_or("?"));
      Tap("ButtonYes");
    }
    EXPECT_TRUE(GameManager::Instance()->IsTutorial());
    ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "BocceScene"; }, 5.0)) << "no match after the lobby";
    ASSERT_TRUE(WaitForPanel(Step::ShowAimOption, 4.0));
  }

  std::string TextOf(const std::string& name) {
    engine::SceneObject* object = game->Find(name);
    engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string("<no text " + name + ">");
  }

  void Tap(const std::string& element) {
    game->Script().TapElement(element).Wait(2);
    ASSERT_TRUE(game->Play()) << element;
  }
  void Next() { Tap("ButtonTutorialNext"); }

  bool PanelShown(Step step) { return game->Shown(PanelOf(step)); }
  // The panel that shows, if one does.
  std::optional<Step> ShownPanel() {
    for (int i = 0; i < TutorialSceneUI::kStepCount; ++i) {
      if (PanelShown(static_cast<Step>(i)))
        return static_cast<Step>(i);
    }
    return std::nullopt;
  }
  bool WaitForPanel(Step step, double seconds) {
    return game->RunUntil([&] { return PanelShown(step); }, seconds);
  }
  double RealTime() { return game->Runtime().Clock().RealTime(); }

  // The hand below a control of the current scene.
  HandPoint* HandOn(const std::string& control) {
    engine::SceneObject* object = game->Find(control);
    engine::SceneObject* hand = object ? object->FindChild(TutorialSceneUI::kHandPoint) : nullptr;
    return hand ? hand->GetComponent<HandPoint>() : nullptr;
  }
  bool HandShownOn(const std::string& control) {
    HandPoint* hand = HandOn(control);
    return hand && hand->IsShown();
  }
  bool Usable(const std::string& name) {
    engine::SceneObject* object = game->Find(name);
    auto* control = object ? object->GetComponent<engine::Selectable>() : nullptr;
    return control && control->IsInteractable();
  }
  bool GreenArea(const std::string& name) { return game->Find(name) != nullptr; }

  static bool MyBallWaits() {
    const Ball* ball = Ball::Last();
    return ball && ball->IsMyBall() && !ball->IsMoving() && HUD::Shown() == false;
  }
  static bool Held(const Ball* ball) { return ball && ball->Body() && ball->Body()->IsKinematic(); }

  // A short drag across the open court in front of the thrower: the aim follows it.
  void DragTheAim(float pixels) {
    engine::Camera* camera = ClickEvent::MainCamera(game->Runtime());
    ASSERT_NE(camera, nullptr);
    const glm::vec3 p = camera->WorldToScreenPoint(glm::vec3(0.0f, 0.0f, 4.5f));
    const glm::vec2 from{p.x, p.y};
    game->Script().Press(from).MoveTo(from + glm::vec2(pixels, 0.0f), 8).Wait(20).Release().Wait(2);
    ASSERT_TRUE(game->Play());
  }

  // Presses "Throw" once the player's ball waits on the spot; true when it went.
  bool ThrowMyBall() {
    if (!game->RunUntil(MyBallWaits, 60.0)) {
      ADD_FAILURE() << "the player's ball never came";
      return false;
    }
    game->Seconds(1.0);
    const Ball* ball = Ball::Last();
    int requests = 0;
    engine::ScopedConnection<const glm::vec3&, bool, bool> thrown(
        Player::Local()->ThrowRequested, [&](const glm::vec3&, bool, bool) { ++requests; });
    Tap("ButtonThrow");
    // The host lets the ball go a moment after the command.
    return requests == 1 && game->RunUntil([&] { return Ball::Last() != ball || !Held(ball); }, 2.0);
  }

  // Saves the frame just drawn (no window: nothing to save).
  void Shoot(const std::string& file) {
    if (!renderer)
      return;
    draw_ = true;
    game->Frames(2);
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string())) << file;
    draw_ = false;
  }

  std::vector<int> StepsReported() {
    std::vector<int> steps;
    for (const auto& event : game->AnalyticsEvents().Events()) {
      if (event.name == "tutorial_step")
        steps.push_back(std::stoi(event.Parameter("step_index").value_or("-1")));
    }
    return steps;
  }
  bool Reported(const std::string& name) {
    const auto& events = game->AnalyticsEvents().Events();
    return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.name == name; });
  }

  // Plays the steps from the panel that shows up to `until`'s panel, as the panels ask.
  void PlayTo(Step until) {
    GameSession& g = *game;
    const Step from = ShownPanel().value_or(Step::ShowAimOption);
    if (until == from)
      return;
    if (from <= Step::ShowAimOption) {
      // The aiming mode: a new player starts with the 2D aim. They switch to 3D, back, and to 3D
      // again: the step is passed 2 s after the last switch away from where it began.
      Next();
      const bool started2D = HUD::Instance()->Toggle2DAim()->IsOn();
      g.Seconds(0.5);
      Tap("Toggle2DAim");
      g.Seconds(0.5);
      Tap("Toggle2DAim");
      EXPECT_EQ(HUD::Instance()->Toggle2DAim()->IsOn(), started2D);
      g.Seconds(0.5);
      Tap("Toggle2DAim");
      const double switched = RealTime();
      EXPECT_NE(HUD::Instance()->Toggle2DAim()->IsOn(), started2D);
      ASSERT_TRUE(WaitForPanel(Step::HowToAim, 3.0));
      EXPECT_NEAR(RealTime() - switched, TutorialSceneUI::kToggleSettleSeconds, 0.1);
      if (started2D)
        EXPECT_TRUE(Settings::Data().Aim3DEnabled) << "the player aims in 3D from now on";
    }
    if (until == Step::HowToAim)
      return;
    if (from <= Step::HowToAim) {
      // Aiming: the hand shows the drag, the player drags a little.
      EXPECT_TRUE(g.Shown(TutorialSceneUI::kHandPointAim));
      Next();
      EXPECT_TRUE(g.Shown(TutorialSceneUI::kHandPointAim)) << "the hand goes on showing the drag";
      DragTheAim(40.0f);
      ASSERT_TRUE(WaitForPanel(Step::HowToAim2D, 4.0));
    }
    if (until == Step::HowToAim2D)
      return;
    if (from <= Step::HowToAim2D) {
      Next();
      ASSERT_TRUE(PanelShown(Step::HowToThrow));
    }
    if (until == Step::HowToThrow)
      return;
    if (from <= Step::HowToThrow) {
      // The little ball, inside the green area.
      EXPECT_TRUE(GreenArea("LittleBallLegalBounds"));
      EXPECT_TRUE(HandShownOn("ButtonThrow"));
      Next();
      ASSERT_TRUE(ThrowMyBall()) << "the little ball was not thrown";
      ASSERT_TRUE(WaitForPanel(Step::TryPerkFocus, 40.0));
      EXPECT_FALSE(GreenArea("LittleBallLegalBounds"));
      EXPECT_TRUE(PlayGround::Instance()->aiminator->GetComponent<Aiminator>()->ShowTutorialCircle());
    }
    if (until == Step::TryPerkFocus)
      return;
    if (from <= Step::TryPerkFocus) {
      // The perks, one after the other, once the play buttons are back in.
      ASSERT_TRUE(g.RunUntil(MyBallWaits, 10.0));
      g.Seconds(1.2);
      EXPECT_TRUE(HandShownOn("ToggleFocusAim"));
      EXPECT_FALSE(Usable("ToggleFocusAim"));
      Next();
      EXPECT_TRUE(Usable("ToggleFocusAim"));
      Tap("ToggleFocusAim");
      ASSERT_TRUE(WaitForPanel(Step::TryPerkSteady, 3.0));
      EXPECT_FALSE(PlayGround::Instance()->aiminator->GetComponent<Aiminator>()->ShowTutorialCircle());
      EXPECT_TRUE(HandShownOn("ToggleSteadyAim"));
      Next();
      Tap("ToggleSteadyAim");
      ASSERT_TRUE(WaitForPanel(Step::HowToThrowToss, 3.0));
    }
    if (until == Step::HowToThrowToss)
      return;
    if (from <= Step::HowToThrowToss) {
      // A toss into the green area.
      EXPECT_TRUE(GreenArea("BallLegalBounds"));
      Next();
      EXPECT_TRUE(HUD::Instance()->ToggleToss()->IsOn());
      EXPECT_TRUE(Usable("ToggleToss"));
      EXPECT_FALSE(Usable("ToggleLob")) << "the lob comes later";
      // Refreshing the perks for the throw makes the focus toggle pressable; the step keeps it locked.
      EXPECT_FALSE(Usable("ToggleFocusAim"));
      EXPECT_TRUE(Usable("ToggleSteadyAim"));
      ASSERT_TRUE(ThrowMyBall()) << "the toss was not thrown";
      ASSERT_TRUE(WaitForPanel(Step::SwitchToLob, 60.0));
      EXPECT_FALSE(GreenArea("BallLegalBounds"));
      ASSERT_TRUE(g.RunUntil(MyBallWaits, 10.0));
      g.Seconds(1.2);
      EXPECT_TRUE(HandShownOn("ToggleLob"));
      Next();
      Tap("ToggleLob");
      ASSERT_TRUE(WaitForPanel(Step::PerkBackspin, 3.0));
      HandPoint* spin = HandOn("ToggleBackSpin");
      ASSERT_NE(spin, nullptr);
      EXPECT_TRUE(spin->IsShown());
      EXPECT_EQ(spin->CurrentAnimation(), HandPoint::Animation::None) << "a still hand on the backspin";
    }
    if (until == Step::PerkBackspin)
      return;
    Next();
    ASSERT_TRUE(PanelShown(Step::HowToThrowLob));
    Next();
    EXPECT_TRUE(HUD::Instance()->ToggleLob()->IsOn());
    ASSERT_TRUE(ThrowMyBall()) << "the lob was not thrown";
    ASSERT_TRUE(WaitForPanel(Step::QuickRules, 60.0));
  }

  // After the quick rules: the player throws their last balls; the match scene comes again for
  // the next round, and the lesson ends there.
  void FinishTheRound() {
    GameSession& g = *game;
    int thrown = 0;
    while (g.Scene() == "BocceScene" && !PanelShown(Step::EndOfPlayTutorial) && thrown < 4) {
      if (!g.RunUntil([&] { return MyBallWaits() || PanelShown(Step::EndOfPlayTutorial); }, 90.0))
        break;
      if (PanelShown(Step::EndOfPlayTutorial))
        break;
      ASSERT_TRUE(ThrowMyBall());
      ++thrown;
    }
    EXPECT_GE(thrown, 1) << "the player had balls left for the free part";
    ASSERT_TRUE(WaitForPanel(Step::EndOfPlayTutorial, 60.0));
  }

  // Skip, answered on the question box; true when the question was the skip question.
  bool AnswerSkip(const char* answer) {
    Tap("ButtonTutorialSkip");
    if (!game->Shown("PanelMessage") || ShownPanel())
      return false;
    const bool asked =
        TextOf("Caption") ==
        Localization::GetString(Localization::Keys::PanelMessage_Caption_SkipTutorial).value_or("?");
    Tap(answer);
    return asked;
  }
  // After a confirmed skip: the menu, networking down, tutorial mode over, nothing recorded.
  void ExpectSkippedToTheMenu(int coinsBefore) {
    GameSession& g = *game;
    ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 3.0));
    EXPECT_FALSE(GameManager::Instance()->IsTutorial());
    EXPECT_FALSE(engine::NetworkManager::Of(g.Runtime())->IsActive());
    EXPECT_FALSE(Settings::Data().TutorialCompleted);
    EXPECT_EQ(Settings::Data().GetCoins(), coinsBefore);
    EXPECT_TRUE(Reported("tutorial_skip"));
    EXPECT_FALSE(Reported("tutorial_complete"));
    // The first-run question is not asked again: the player has a name now.
    g.Seconds(3.0);
    if (g.Shown("PanelMessage")) {
      EXPECT_NE(TextOf("Caption"),
                Localization::GetString(Localization::Keys::PanelMessage_Caption_Tutorial).value_or("?"));
    }
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::optional<GameSession> game;
  bool draw_ = false;
};

TEST_F(Tutorial, ANewPlayerPlaysItThroughFromTheFirstRunQuestionToTheMenu) {
  StartTheTutorial();
  GameSession& g = *game;
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(HandShownOn("Toggle2DAim"));
  EXPECT_TRUE(Usable("Toggle2DAim")) << "the aiming switch stays usable";
  for (const char* locked : {"ButtonThrow", "ToggleFocusAim", "ToggleSteadyAim", "ToggleBackSpin"})
    EXPECT_FALSE(Usable(locked)) << locked;
  EXPECT_EQ(
      TextOf("TutorialCaption"),
      Localization::GetString(Localization::Keys::PanelMessageTutorial_Caption_ShowAimOption).value_or("?"));
  Shoot("tutorial-show-aim-option.png");

  PlayTo(Step::HowToThrow);
  ASSERT_FALSE(HasFatalFailure());
  Shoot("tutorial-how-to-throw.png");
  PlayTo(Step::QuickRules);
  ASSERT_FALSE(HasFatalFailure());

  // The rest of the round is the player's own.
  Next();
  for (const char* control : {"ToggleToss", "ToggleLob", "ButtonThrow"})
    EXPECT_TRUE(!MyBallWaits() || Usable(control)) << control;
  FinishTheRound();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(Settings::Data().TutorialCompleted);
  const int coinsBefore = Settings::Data().GetCoins();
  Next();
  EXPECT_TRUE(Settings::Data().TutorialCompleted);
  EXPECT_EQ(Settings::Data().GetCoins(), coinsBefore + TutorialSceneUI::kCompletionCoins);

  // The store part: the player can afford the cheapest sets now.
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "StoreScene"; }, 3.0));
  EXPECT_TRUE(GameManager::Instance()->IsTutorial());
  ASSERT_TRUE(WaitForPanel(Step::SelectBallsBox, 3.0));
  EXPECT_FALSE(g.Shown("ButtonEarnCoins")) << "the coins button waits for its step";
  Shoot("tutorial-select-balls-box.png");

  auto tapBag = [&](int number) {
    engine::SceneObject* bag = g.Find("BallsBag" + std::to_string(number));
    engine::SceneObject* eye = g.Find(StoreSceneBuilder::kCameraName);
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(eye, nullptr);
    const glm::vec3 point = eye->GetComponent<engine::Camera>()->WorldToScreenPoint(bag->Position());
    g.Script().Tap({point.x, point.y}).Wait(2);
    ASSERT_TRUE(g.Play());
  };
  auto view = [] { return CameraStoreStateController::Instance()->CameraState(); };
  // Bags in catalogue order: 1 "Rubber", owned from the start, is refused; 4 "Iron" costs 10.
  ASSERT_TRUE(BallCharacteristics::GetList(false, false)[0]->Unlocked());
  const BallCharacteristics* iron = BallCharacteristics::GetList(false, false)[3];
  ASSERT_FALSE(iron->Unlocked());
  ASSERT_LE(iron->PriceCoins(), Settings::Data().GetCoins());
  // The plates point at the sets the player can buy, and only at those.
  auto plateHand = [&](int number) {
    engine::SceneObject* bag = g.Find("BallsBag" + std::to_string(number));
    BallStorePlate* plate = bag ? bag->GetComponent<BallsBag>()->Plate() : nullptr;
    return plate && plate->handPoint && plate->handPoint->ActiveInHierarchy();
  };
  EXPECT_TRUE(plateHand(4)) << "Iron, affordable";
  EXPECT_FALSE(plateHand(1)) << "Rubber, owned";
  EXPECT_FALSE(plateHand(22)) << "the dearest set";
  // A player who taps nothing sees the step again once the store's wait gives up.
  Next();
  g.Seconds(TutorialSceneUI::kCameraTimeoutSeconds - 0.2);
  EXPECT_FALSE(ShownPanel());
  ASSERT_TRUE(WaitForPanel(Step::SelectBallsBox, 0.5));
  Next();
  tapBag(1);
  ASSERT_TRUE(g.RunUntil([&] { return PanelShown(Step::SelectBallsBox); }, 2.0)) << "an owned set is refused";
  EXPECT_EQ(view(), CameraStoreStateController::State::Look);
  Next();
  tapBag(4);
  ASSERT_TRUE(WaitForPanel(Step::ClickCheckout, 2.0));
  EXPECT_TRUE(HandShownOn("ButtonCheckout"));
  EXPECT_FALSE(Usable("ButtonCheckout"));
  EXPECT_FALSE(Usable("ButtonBack"));
  Next();
  Tap("ButtonCheckout");
  ASSERT_TRUE(WaitForPanel(Step::ClickPurchase, 2.0));
  Shoot("tutorial-click-purchase.png");
  Next();
  const int coinsBeforePurchase = Settings::Data().GetCoins();
  Tap("ButtonPurchase");
  ASSERT_TRUE(WaitForPanel(Step::YouBoughtBalls, 2.0));
  EXPECT_EQ(Settings::Data().GetCoins(), coinsBeforePurchase - iron->PriceCoins());
  Next();
  ASSERT_TRUE(PanelShown(Step::EarnCoinsByWatchingAds));
  Next();
  EXPECT_TRUE(g.Shown("ButtonEarnCoins"));
  EXPECT_TRUE(HandShownOn("ButtonEarnCoins"));
  EXPECT_TRUE(Usable("ButtonExit")) << "the main-menu button is free again";

  // The video: yes to the offer, watched to its end.
  g.Seconds(1.1);
  Tap("ButtonEarnCoins");
  ASSERT_TRUE(g.Shown("PanelMessage"));
  Tap("ButtonYes");
  ASSERT_TRUE(engine::HttpClient::WaitIdle(5.0));
  g.Frames(2);
  g.Script()
      .WaitUntil([&] { return g.Find("AdButtonClose") != nullptr; }, 2400, "the advertisement's end")
      .TapElement("AdButtonClose")
      .Wait(5);
  ASSERT_TRUE(g.Play());
  ASSERT_TRUE(WaitForPanel(Step::EndOfStoreTutorial, 2.0));
  Next();
  ASSERT_TRUE(g.RunUntil([&] { return g.Scene() == "MainMenuScene"; }, 3.0));
  EXPECT_FALSE(GameManager::Instance()->IsTutorial());
  EXPECT_TRUE(Reported("tutorial_complete"));

  // Every step came, in order (a refused bag shows the store's first step twice).
  std::vector<int> steps = StepsReported();
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  std::vector<int> all(TutorialSceneUI::kStepCount);
  for (int i = 0; i < TutorialSceneUI::kStepCount; ++i)
    all[i] = i;
  EXPECT_EQ(steps, all);

  // The profile, as the file holds it.
  Settings::ResetForTesting();
  Settings::Load();
  EXPECT_TRUE(Settings::Data().TutorialCompleted);
  const Settings::BallInfo* bought = Settings::Data().FindBallInfo(iron->Id());
  ASSERT_NE(bought, nullptr);
  EXPECT_TRUE(bought->Unlocked);
}

// A returning player takes the tutorial again from the menu, without a coin to spend: no second
// reward, no store part, and back to the menu.
TEST_F(Tutorial, ASecondCompletionWithoutCoinsGivesNothingAndEndsOnTheMenu) {
  StartTheTutorial([](Settings::SaveData& profile) {
    profile.PlayerName = "Ada";
    profile.TutorialCompleted = true;
    profile.DailyLoginRewardLastCollectedTime = kNow;
  });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_LT(Settings::Data().GetCoins(), 10) << "the cheapest sets cost 10";
  PlayTo(Step::QuickRules);
  ASSERT_FALSE(HasFatalFailure());
  Next();
  FinishTheRound();
  ASSERT_FALSE(HasFatalFailure());
  const int coins = Settings::Data().GetCoins();
  Next();
  ASSERT_TRUE(game->RunUntil([&] { return game->Scene() == "MainMenuScene"; }, 3.0));
  EXPECT_EQ(Settings::Data().GetCoins(), coins);
  EXPECT_TRUE(Settings::Data().TutorialCompleted);
  EXPECT_FALSE(GameManager::Instance()->IsTutorial());
  EXPECT_FALSE(engine::NetworkManager::Of(game->Runtime())->IsActive());
}

TEST_F(Tutorial, SkippingAtTheFirstStepAsksFirstThenEndsItWithoutTheReward) {
  StartTheTutorial();
  ASSERT_FALSE(HasFatalFailure());
  const int coins = Settings::Data().GetCoins();
  // "No" to the question: the same step's panel again, and it still works.
  ASSERT_TRUE(AnswerSkip("ButtonNo"));
  EXPECT_EQ(game->Scene(), "BocceScene");
  ASSERT_TRUE(PanelShown(Step::ShowAimOption));
  EXPECT_TRUE(GameManager::Instance()->IsTutorial());
  ASSERT_TRUE(AnswerSkip("ButtonYes"));
  ExpectSkippedToTheMenu(coins);
}

TEST_F(Tutorial, SkippingAtAMiddleStepEndsItThere) {
  StartTheTutorial();
  ASSERT_FALSE(HasFatalFailure());
  PlayTo(Step::TryPerkFocus);
  ASSERT_FALSE(HasFatalFailure());
  const int coins = Settings::Data().GetCoins();
  ASSERT_TRUE(AnswerSkip("ButtonYes"));
  ExpectSkippedToTheMenu(coins);
}

// A player who does nothing sees each step again when its wait gives up, and not before.
TEST_F(Tutorial, AStepComesAgainWhenThePlayerDoesNothingInTime) {
  StartTheTutorial();
  ASSERT_FALSE(HasFatalFailure());
  GameSession& g = *game;
  struct Case {
    Step step;
    double timeout;
  };
  for (const Case c : {Case{Step::ShowAimOption, TutorialSceneUI::kToggleTimeoutSeconds},
                       Case{Step::HowToAim, TutorialSceneUI::kAimTimeoutSeconds},
                       Case{Step::HowToThrow, TutorialSceneUI::kNextBallTimeoutSeconds}}) {
    SCOPED_TRACE(TutorialSceneUI::StepName(c.step));
    PlayTo(c.step);
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t reportsBefore = StepsReported().size();
    Next();
    const double pressed = RealTime();
    g.Seconds(c.timeout - 0.2);
    EXPECT_FALSE(ShownPanel()) << "came again early";
    ASSERT_TRUE(WaitForPanel(c.step, 0.5)) << "did not come again";
    EXPECT_NEAR(RealTime() - pressed, c.timeout, 0.1);
    EXPECT_EQ(StepsReported().size(), reportsBefore + 1);
    EXPECT_EQ(StepsReported().back(), static_cast<int>(c.step));
  }
  // The repeated step still works: the little ball thrown now goes on to the perks.
  Next();
  ASSERT_TRUE(ThrowMyBall());
  ASSERT_TRUE(WaitForPanel(Step::TryPerkFocus, 40.0));
}

// Before a step asks for a throw, neither the throw button nor the keyboard throws, even after
// the turn flow has made the button pressable for the ball on the spot.
TEST_F(Tutorial, AThrowBeforeTheStepAsksForItDoesNothing) {
  StartTheTutorial();
  ASSERT_FALSE(HasFatalFailure());
  GameSession& g = *game;
  int requests = 0;
  engine::ScopedConnection<const glm::vec3&, bool, bool> thrown(
      Player::Local()->ThrowRequested, [&](const glm::vec3&, bool, bool) { ++requests; });
  auto tryToThrow = [&] {
    g.Script().TapElement("ButtonThrow").Wait(2).PressKey(engine::Key::Space).Wait(2);
    ASSERT_TRUE(g.Play());
  };
  // While the first panel shows, and while the aiming step's wait runs.
  tryToThrow();
  PlayTo(Step::HowToAim);
  ASSERT_FALSE(HasFatalFailure());
  Next();
  tryToThrow();
  EXPECT_FALSE(Usable("ButtonThrow"));
  DragTheAim(40.0f);
  ASSERT_TRUE(WaitForPanel(Step::HowToAim2D, 4.0));
  PlayTo(Step::HowToThrow);
  ASSERT_FALSE(HasFatalFailure());
  // The panel that asks for it is up, but "Next" has not been pressed.
  tryToThrow();
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(Held(Ball::Last()));
  Next();
  EXPECT_TRUE(Usable("ButtonThrow"));
  ASSERT_TRUE(ThrowMyBall());
  EXPECT_EQ(requests, 1);

  // The next ball comes up pressable by the turn flow; the perk step keeps it locked.
  ASSERT_TRUE(WaitForPanel(Step::TryPerkFocus, 40.0));
  ASSERT_TRUE(g.RunUntil(MyBallWaits, 10.0));
  g.Seconds(1.2);
  EXPECT_FALSE(Usable("ButtonThrow"));
  tryToThrow();
  Next();
  tryToThrow();
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(Held(Ball::Last()));
}

}  // namespace
}  // namespace bocce
