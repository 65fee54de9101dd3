/*
 * Runs the match HUD on simulated 1/60 s frames and reads back what a player would see: panel
 * positions, texts, colours, active flags and screen rectangles. A test prepares static state such
 * as the profile, perks or language, calls BuildHud, then drives the HUD through its own methods,
 * the referee or scripted taps, and advances time with Frames. Names, the reward flag, the referee
 * and the settings live outside the HUD object, so some tests destroy it and build another to
 * imitate the next round. The last test checks the separate points panel in the same fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SystemLanguage.h"
#include "engine/render/Camera.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/Image.h"
#include "match/Ball.h"
#include "match/MatchHarness.h"
#include "match/Referee.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/HudBuilder.h"
#include "match/hud/IconOrWords.h"
#include "match/hud/PanelPoints.h"
#include "services/AudioManager.h"
#include "services/GameTheme.h"
#include "services/Localization.h"
#include "support/UiFixture.h"

namespace bocce {
namespace {

using engine::Rect;
using engine::RectTransform;
using PanelField = engine::Ref<RectTransform> HUD::*;

// The HUD as the match scene builds it, on a 1280x720 canvas, with a window camera that starts
// beyond the screen's top-right corner; started by the first frame.
class HudTest : public testing_support::UiFixture {
 protected:
  // Build only creates the objects; the single frame afterwards starts them, so positions read
  // from the returned HUD are its settled home positions. The reference is good until the test
  // destroys the HUD's object. Tests that need a second HUD destroy the first, run a frame and
  // call this again; the window camera belongs to the fixture and is handed to the new HUD too.
  HUD& BuildHud() {
    HUD& built = *HudBuilder::Build(Root(), &windowCamera).hud;
    Frames(1);
    return built;
  }

  // The panel is named by a pointer to member, so a static table can refer to it before any HUD
  // exists. `hud.*panel` yields the Ref, and the arrow then reaches the RectTransform.
  static glm::vec3 Position(const HUD& hud, PanelField panel) { return (hud.*panel)->AnchoredPosition3D(); }
  static bool Active(const engine::Component& widget) { return widget.Owner().ActiveSelf(); }
  // Neither lookup is checked, so `part` has to name a descendant that carries a Text.
  static std::string TextOf(const engine::Component& widget, const std::string& part) {
    return engine::Extensions::FindObject(&widget.Owner(), part)->GetComponent<engine::Text>()->GetText();
  }

  // The lambda runs while the fixture is being constructed, so the camera exists and has its
  // starting viewport before a test body can pass its address to the builder. The tests use the
  // starting x of 1.0 to tell whether the window has begun to slide in.
  engine::Camera& windowCamera = [this]() -> engine::Camera& {
    engine::Camera& camera = rt.CreateObject("WindowCamera").AddComponent<engine::Camera>();
    camera.SetViewportRect(Rect{1.0f, 1.0f, 0.3f, 0.7f});
    return camera;
  }();
};

// Where each panel goes in the play layout and in the spectator layout, from its home position.
struct PanelSlide {
  const char* name;
  PanelField panel;
  // Both are distances from the position the panel had right after BuildHud, not absolute
  // coordinates, so moving a panel in the builder needs no change here.
  glm::vec2 inPlay;
  glm::vec2 spectating;
};

// The tests keep the `home` and `stopped` positions in vectors indexed like this table, so they
// must be filled in the same order. A new row is covered by both slide tests without further code.
const PanelSlide kSlides[] = {
    // The top bar stays where it is in both layouts; the thumbs' panels come and go sideways.
    {"panelMe", &HUD::panelMe, {0, 0}, {0, 0}},
    {"panelEnemy", &HUD::panelEnemy, {0, 0}, {0, 0}},
    {"panelBallsMe", &HUD::panelBallsMe, {0, 0}, {0, 0}},
    {"panelBallsEnemy", &HUD::panelBallsEnemy, {0, 0}, {0, 0}},
    {"panelScoreCurrentMe", &HUD::panelScoreCurrentMe, {0, 0}, {0, 0}},
    {"panelScoreCurrentEnemy", &HUD::panelScoreCurrentEnemy, {0, 0}, {0, 0}},
    {"playButtons", &HUD::playButtons, {0, 0}, {500, 0}},
    {"panelPerks", &HUD::panelPerks, {0, 0}, {-500, 0}},
};

// The z of 0 leaves a panel's depth as it was at home.
glm::vec3 Offset(glm::vec2 by) {
  return glm::vec3(by.x, by.y, 0.0f);
}

// A slide lasts 1 s after the frame that starts it: 61 frames of 1/60 s, and a few to spare.
constexpr int kWholeSlide = 65;

// Shown has three states: empty until a layout has been chosen, false for the play layout and true
// for the spectator layout. Hide switches objects off without changing that state, which is why
// the second Play, coming after a Hide, still counts as a repeat and starts no slide.
TEST_F(HudTest, FirstPlaySlidesEverythingAndASecondPlayOnlyShows) {
  HUD& hud = BuildHud();
  EXPECT_EQ(HUD::Instance(), &hud);
  EXPECT_FALSE(HUD::Shown().has_value());
  std::vector<glm::vec3> home;
  for (const PanelSlide& s : kSlides)
    home.push_back(Position(hud, s.panel));

  // Hiding first makes the active checks after Play meaningful, because the panels and the window
  // camera have to be switched back on by it.
  hud.Hide();
  EXPECT_FALSE(Active(*hud.panelMe));
  EXPECT_FALSE(Active(*hud.playButtons));
  EXPECT_FALSE(windowCamera.Owner().ActiveSelf());

  hud.Play();
  EXPECT_EQ(HUD::Shown(), std::optional<bool>(false));
  EXPECT_TRUE(Active(*hud.panelMe));
  EXPECT_TRUE(Active(*hud.panelBallsEnemy));
  EXPECT_TRUE(Active(*hud.playButtons));
  EXPECT_TRUE(windowCamera.Owner().ActiveSelf());
  EXPECT_TRUE(hud.ButtonThrow()->Interactable());
  Frames(kWholeSlide);
  // The comparison is exact: a slide has to finish on its target, not merely close to it.
  for (std::size_t i = 0; i < std::size(kSlides); ++i)
    EXPECT_EQ(Position(hud, kSlides[i].panel), home[i] + Offset(kSlides[i].inPlay)) << kSlides[i].name;
  EXPECT_EQ(windowCamera.ViewportRect(), hud.WindowInPlay());

  // Already in the play layout: the panels are shown again but nothing slides.
  hud.Hide();
  // An arbitrary spot that is neither home nor a target. A slide started by the second Play would
  // carry panelMe away from it, so finding it untouched 65 frames later shows that none ran.
  const glm::vec3 movedAside(12.0f, -34.0f, 0.0f);
  hud.panelMe->SetAnchoredPosition3D(movedAside);
  hud.Play();
  EXPECT_TRUE(Active(*hud.panelMe));
  EXPECT_TRUE(Active(*hud.playButtons));
  Frames(kWholeSlide);
  EXPECT_EQ(hud.panelMe->AnchoredPosition3D(), movedAside);
}

// Changing layout in the middle of a slide must cancel the running one. If both went on, two
// slides would write the same positions, and the new one has to begin from the place where the old
// one stopped rather than from home or from the play target.
TEST_F(HudTest, SpectateRightAfterPlayStopsThePlaySlidesAndSlidesHomeFromWhereTheyStopped) {
  HUD& hud = BuildHud();
  std::vector<glm::vec3> home;
  for (const PanelSlide& s : kSlides)
    home.push_back(Position(hud, s.panel));

  hud.Play();
  // The first frame shows the start of the slide, so 30 frames leave it about 29/60 of the way,
  // well clear of both ends.
  Frames(30);
  std::vector<glm::vec3> stopped;
  for (std::size_t i = 0; i < std::size(kSlides); ++i) {
    stopped.push_back(Position(hud, kSlides[i].panel));
    // A panel with a zero offset has no way to go, so being neither at home nor at its target can
    // only be asked of the others.
    if (kSlides[i].inPlay != glm::vec2(0.0f)) {
      EXPECT_NE(stopped[i], home[i]) << kSlides[i].name << " has not started";
      EXPECT_NE(stopped[i], home[i] + Offset(kSlides[i].inPlay)) << kSlides[i].name << " is already there";
    }
  }
  // The window camera travels from x = 1.0 towards its smaller x in the play layout, so a value
  // strictly between the two proves that the slide was caught under way.
  const Rect windowStopped = windowCamera.ViewportRect();
  EXPECT_LT(windowStopped.x, 1.0f);
  EXPECT_GT(windowStopped.x, hud.WindowInPlay().x);

  hud.Spectate(false);
  EXPECT_EQ(HUD::Shown(), std::optional<bool>(true));
  EXPECT_FALSE(hud.ButtonThrow()->Interactable());
  EXPECT_TRUE(Active(*hud.ButtonThrow()));
  // The next frame shows every panel where the play slides left it...
  Frames(1);
  for (std::size_t i = 0; i < std::size(kSlides); ++i)
    EXPECT_EQ(Position(hud, kSlides[i].panel), stopped[i]) << kSlides[i].name;
  EXPECT_EQ(windowCamera.ViewportRect(), windowStopped);
  // ...a quarter of a second later each is a quarter of the way from there to its new place...
  Frames(15);
  // Slides are linear, so the expected place is a plain interpolation. For playButtons, stopped at
  // home with a target 500 to the right, a quarter of the second gives home + 125; panelPerks is
  // at home - 125. The extra frame before the 15 is the one that shows the start.
  for (std::size_t i = 0; i < std::size(kSlides); ++i) {
    const glm::vec3 target = home[i] + Offset(kSlides[i].spectating);
    const glm::vec3 expected = stopped[i] + (target - stopped[i]) * 0.25f;
    const glm::vec3 now = Position(hud, kSlides[i].panel);
    EXPECT_NEAR(now.x, expected.x, 0.01f) << kSlides[i].name;
    EXPECT_NEAR(now.y, expected.y, 0.01f) << kSlides[i].name;
  }
  // ...and at the end all are home, but for the play buttons, 500 to the right: off the screen.
  Frames(kWholeSlide);
  for (std::size_t i = 0; i < std::size(kSlides); ++i)
    EXPECT_EQ(Position(hud, kSlides[i].panel), home[i] + Offset(kSlides[i].spectating)) << kSlides[i].name;
  EXPECT_EQ(windowCamera.ViewportRect(), hud.WindowSpectating());
  // The canvas is 1280 wide, so a left edge at 1280 or more puts the play buttons wholly past the
  // right side. The perks leave on the other side, so there it is the right edge that must be at 0
  // or less.
  EXPECT_GE(hud.playButtons->ScreenRect().x, 1280.0f);
  const Rect perks = hud.panelPerks->ScreenRect();
  EXPECT_LE(perks.x + perks.width, 0.0f);

  // A second Spectate changes nothing.
  hud.panelMe->SetAnchoredPosition3D(glm::vec3(5.0f, 5.0f, 0.0f));
  // The displaced panelMe would be brought back home by a new slide; it stays at (5, 5) because
  // the spectator layout is already shown.
  hud.Spectate(false);
  Frames(kWholeSlide);
  EXPECT_EQ(hud.panelMe->AnchoredPosition3D(), glm::vec3(5.0f, 5.0f, 0.0f));
}

// Works out the fill colour independently of the HUD: a linear blend whose weight is score / 7,
// capped at 1. For a score of 3 the weight is about 0.429, so red and blue fall from 0.392 to
// about 0.224 and green rises to about 0.653. Alpha is the same at both ends and stays at 128/255.
// A score of 8 gives the same pure green as 7.
engine::Color ExpectedFill(int score) {
  const engine::Color grey{100.0f / 255, 100.0f / 255, 100.0f / 255, 128.0f / 255};
  const engine::Color green{0.0f, 1.0f, 0.0f, 128.0f / 255};
  const float t = std::min(static_cast<float>(score) / 7.0f, 1.0f);
  return engine::Color{grey.r + (green.r - grey.r) * t, grey.g + (green.g - grey.g) * t,
                       grey.b + (green.b - grey.b) * t, grey.a + (green.a - grey.a) * t};
}

// Channels are compared one by one with a small tolerance, since the two sides may round the blend
// differently; `what` tells which score and side failed.
void ExpectColorNear(const engine::Color& actual, const engine::Color& expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

TEST_F(HudTest, ScoreShowsTheTotalTheProgressTowardSevenAndAFillFromGreyToGreen) {
  HUD& hud = BuildHud();
  EXPECT_EQ(hud.sliderProgressMe->MaxValue(), 7.0f);
  struct Case {
    int me;
    int enemy;
  };
  // Scores arrive through the referee's notification, as in a match; 8 is past the winning score.
  for (const Case c : {Case{3, 0}, Case{0, 5}, Case{7, 1}, Case{8, 6}}) {
    const std::string what = std::to_string(c.me) + ":" + std::to_string(c.enemy);
    // AddScore adds to the running total, so without the reset the second case would show 3:5
    // instead of 0:5. No frame is run between AddScore and the checks: the HUD has to update
    // inside the notification itself.
    Referee& referee = *Referee::Instance();
    referee.ResetScore(false);
    BallOwner winner = BallOwner::None;
    referee.AddScore(c.me, c.enemy, winner);
    EXPECT_EQ(hud.scoreTextMe->GetText(), std::to_string(c.me)) << what;
    EXPECT_EQ(hud.scoreTextEnemy->GetText(), std::to_string(c.enemy)) << what;
    // The label shows the real total while the slider stops at its maximum, so a score of 8 reads
    // "8/7" with a slider value of 7.
    EXPECT_EQ(TextOf(*hud.sliderProgressMe, "Text"), std::to_string(c.me) + "/7") << what;
    EXPECT_EQ(TextOf(*hud.sliderProgressEnemy, "Text"), std::to_string(c.enemy) + "/7") << what;
    EXPECT_EQ(hud.sliderProgressMe->Value(), static_cast<float>(std::min(c.me, 7))) << what;
    EXPECT_EQ(hud.sliderProgressEnemy->Value(), static_cast<float>(std::min(c.enemy, 7))) << what;
    auto fill = [](const engine::Slider& slider) {
      return engine::Extensions::FindObject(&slider.Owner(), "Fill")
          ->GetComponent<engine::Image>()
          ->GetColor();
    };
    ExpectColorNear(fill(*hud.sliderProgressMe), ExpectedFill(c.me), "me " + what);
    ExpectColorNear(fill(*hud.sliderProgressEnemy), ExpectedFill(c.enemy), "enemy " + what);
  }
}

// Fixes the order of a refresh. Both sliders' labels are written before the first fill is looked
// up, so the enemy label already reads "3/7" when the lookup for the local player's fill fails.
// The refresh ends there, and the enemy fill, which comes later, keeps the colour it had at score
// 0. Reordering those steps in the HUD breaks this test.
TEST_F(HudTest, AProgressSliderWithoutItsFillStopsTheRefreshThereWithAnError) {
  HUD& hud = BuildHud();
  engine::Extensions::FindObject(&hud.sliderProgressMe->Owner(), "Fill")->SetName("Renamed");
  const engine::Color enemyFillBefore =
      engine::Extensions::FindObject(&hud.sliderProgressEnemy->Owner(), "Fill")
          ->GetComponent<engine::Image>()
          ->GetColor();
  // Emptied after the HUD has been built, so the message found below can only come from the
  // refresh that follows.
  log.Clear();
  BallOwner winner = BallOwner::None;
  Referee::Instance()->AddScore(3, 3, winner);
  EXPECT_TRUE(log.Contains("no descendant 'Fill'"));
  EXPECT_EQ(TextOf(*hud.sliderProgressEnemy, "Text"), "3/7");
  EXPECT_EQ(engine::Extensions::FindObject(&hud.sliderProgressEnemy->Owner(), "Fill")
                ->GetComponent<engine::Image>()
                ->GetColor(),
            enemyFillBefore);
}

TEST_F(HudTest, ProvisionalScorePanelsShowOnlyPositiveScores) {
  HUD& hud = BuildHud();
  EXPECT_FALSE(Active(*hud.panelScoreCurrentMe));
  EXPECT_FALSE(Active(*hud.panelScoreCurrentEnemy));
  struct Case {
    int me;
    int enemy;
  };
  // The two sides are independent, and the closing 0:0 checks that a panel shown by the case
  // before is hidden again. The text is written even when the panel stays hidden, so it reads "0"
  // then.
  for (const Case c : {Case{0, 2}, Case{3, 0}, Case{1, 1}, Case{0, 0}}) {
    const std::string what = std::to_string(c.me) + ":" + std::to_string(c.enemy);
    hud.RefreshCurrentScore(c.me, c.enemy);
    EXPECT_EQ(Active(*hud.panelScoreCurrentMe), c.me > 0) << what;
    EXPECT_EQ(Active(*hud.panelScoreCurrentEnemy), c.enemy > 0) << what;
    EXPECT_EQ(hud.scoreCurrentTextMe->GetText(), std::to_string(c.me)) << what;
    EXPECT_EQ(hud.scoreCurrentTextEnemy->GetText(), std::to_string(c.enemy)) << what;
  }
}

TEST_F(HudTest, BallsLeftIconsFollowTheReferee) {
  HUD& hud = BuildHud();
  ASSERT_EQ(hud.ballsLeftMe.size(), 4u);
  ASSERT_EQ(hud.ballsLeftEnemy.size(), 4u);
  Referee& referee = *Referee::Instance();
  // On a single device the server side is the local player.
  referee.SetBallThrown(BallOwner::Server);
  referee.SetBallThrown(BallOwner::Server);
  referee.SetBallThrown(BallOwner::Client);
  // Icons go out from the end of the list: an icon is lit while its index is below the number of
  // balls left. Two of the local player's four are thrown, so icons 0 and 1 stay; one of the
  // enemy's is thrown, so 0 to 2 stay.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hud.ballsLeftMe[i]->ActiveSelf(), i < 2) << "me, icon " << i;
    EXPECT_EQ(hud.ballsLeftEnemy[i]->ActiveSelf(), i < 3) << "enemy, icon " << i;
  }
  referee.ResetBalls();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(hud.ballsLeftMe[i]->ActiveSelf()) << i;
    EXPECT_TRUE(hud.ballsLeftEnemy[i]->ActiveSelf()) << i;
  }
}

TEST_F(HudTest, DestroyedHudNoLongerListensToTheReferee) {
  HUD& hud = BuildHud();
  Referee& referee = *Referee::Instance();
  // Counted after the HUD has started, so its own connections are included and the counts must
  // fall by exactly one each. They are compared straight after Destroy, without a frame between,
  // so the disconnection may not be put off.
  const std::size_t scoreListeners = referee.RefreshScore.ConnectionCount();
  const std::size_t ballsListeners = referee.RefreshBallsLeft.ConnectionCount();
  EXPECT_GE(scoreListeners, 1u);
  rt.Destroy(hud.Owner());
  EXPECT_EQ(referee.RefreshScore.ConnectionCount(), scoreListeners - 1);
  EXPECT_EQ(referee.RefreshBallsLeft.ConnectionCount(), ballsListeners - 1);
  EXPECT_EQ(HUD::Instance(), nullptr);
  BallOwner winner = BallOwner::None;
  // These notifications would call into the destroyed HUD if a connection were left. Nothing is
  // compared afterwards; getting through them is the check.
  referee.AddScore(1, 0, winner);
  referee.SetBallThrown(BallOwner::Server);
  Frames(1);
}

TEST_F(HudTest, PerksShowTheUsesLeftForTheThrowKindAndAreSwitchedOff) {
  // Focus: toss 1, lob 2. Steady: toss 1, lob 0. Backspin 3.
  BallCharacteristics::AddPerksFromReward(2, 1, 3);
  // The reward sets separate counts for toss and lob: 2 focus and 1 steady for each kind. Using
  // one focus toss leaves 2 - 1 = 1, and using the steady lob leaves 1 - 1 = 0, while the other
  // two counts keep their values. Backspin has one count, 3.
  BallCharacteristics::SetFocusTossAimUsed();
  BallCharacteristics::SetSteadyLobAimUsed();
  HUD& hud = BuildHud();
  struct Case {
    bool lob;
    const char* focus;
    const char* steady;
    bool focusUsable;
    bool steadyUsable;
    bool backSpinUsable;
  };
  // Backspin shows its 3 uses in both cases but can be chosen only with the lob, so having uses
  // left is not enough for it. Steady aim with the lob is the case of a perk that has run out.
  for (const Case c : {Case{false, "1", "1", true, true, false}, Case{true, "2", "0", true, false, true}}) {
    const std::string what = c.lob ? "lob" : "toss";
    // Switched on beforehand in each pass, so that finding them off afterwards is the work of
    // RefreshPerks.
    for (engine::Toggle* perk : {hud.ToggleFocusAim(), hud.ToggleSteadyAim(), hud.ToggleBackSpin()})
      perk->SetIsOn(true);
    hud.RefreshPerks(c.lob);
    EXPECT_EQ(TextOf(*hud.ToggleFocusAim(), "Text"), c.focus) << what;
    EXPECT_EQ(TextOf(*hud.ToggleSteadyAim(), "Text"), c.steady) << what;
    EXPECT_EQ(TextOf(*hud.ToggleBackSpin(), "Text"), "3") << what;
    EXPECT_EQ(hud.ToggleFocusAim()->Interactable(), c.focusUsable) << what;
    EXPECT_EQ(hud.ToggleSteadyAim()->Interactable(), c.steadyUsable) << what;
    EXPECT_EQ(hud.ToggleBackSpin()->Interactable(), c.backSpinUsable) << what;
    for (engine::Toggle* perk : {hud.ToggleFocusAim(), hud.ToggleSteadyAim(), hud.ToggleBackSpin()})
      EXPECT_FALSE(perk->IsOn()) << what << " " << perk->Owner().Name();
  }
}

// A player who switches between toss and lob sees the perk uses of the kind they switched to,
// and can take backspin with the lob at once, not only from the throw after.
TEST_F(HudTest, SwitchingTheThrowKindShowsThatKindsPerkUses) {
  // Focus: toss 1, lob 2. Steady: toss 1, lob 0. Backspin 3.
  BallCharacteristics::AddPerksFromReward(2, 1, 3);
  BallCharacteristics::SetFocusTossAimUsed();
  BallCharacteristics::SetSteadyLobAimUsed();
  HUD& hud = BuildHud();
  ASSERT_TRUE(hud.ToggleToss()->IsOn());
  hud.ToggleFocusAim()->SetIsOn(true);

  // Only the toggle is set here; RefreshPerks is not called by the test and no frame is run.
  // Turning the lob on must by itself turn the toss off, load the lob's counts and clear the
  // chosen perk.
  hud.ToggleLob()->SetIsOn(true);
  EXPECT_FALSE(hud.ToggleToss()->IsOn());
  EXPECT_EQ(TextOf(*hud.ToggleFocusAim(), "Text"), "2");
  EXPECT_EQ(TextOf(*hud.ToggleSteadyAim(), "Text"), "0");
  EXPECT_FALSE(hud.ToggleSteadyAim()->Interactable());
  EXPECT_TRUE(hud.ToggleBackSpin()->Interactable());
  EXPECT_FALSE(hud.ToggleFocusAim()->IsOn()) << "a perk chosen for the toss is not carried to the lob";

  // Going back shows the toss counts unchanged: switching kinds, or having selected a perk before
  // the switch, uses nothing up.
  hud.ToggleToss()->SetIsOn(true);
  EXPECT_EQ(TextOf(*hud.ToggleFocusAim(), "Text"), "1");
  EXPECT_EQ(TextOf(*hud.ToggleSteadyAim(), "Text"), "1");
  EXPECT_TRUE(hud.ToggleSteadyAim()->Interactable());
  EXPECT_FALSE(hud.ToggleBackSpin()->Interactable());
}

TEST_F(HudTest, PlayWithTheLittleBallHidesThePerkAndThrowKindToggles) {
  HUD& hud = BuildHud();
  auto throwKindAndPerks = [&hud] {
    return std::vector<engine::Toggle*>{hud.ToggleFocusAim(), hud.ToggleSteadyAim(), hud.ToggleBackSpin(),
                                        hud.ToggleToss(), hud.ToggleLob()};
  };
  // Balls on bare objects: preparing one makes it the current ball.
  Ball& little = rt.CreateObject("LittleBall").AddComponent<Ball>(true);
  // Play takes the kind of ball from the current one, so the ball has to be prepared before Play
  // is called. The assertion makes sure that the rest of the test really runs with the little
  // ball.
  little.InternalPrepare();
  ASSERT_EQ(Ball::Last(), &little);
  hud.Play();
  for (engine::Toggle* toggle : throwKindAndPerks())
    EXPECT_FALSE(Active(*toggle)) << toggle->Owner().Name();
  EXPECT_TRUE(Active(*hud.Toggle2DAim()));
  EXPECT_TRUE(Active(*hud.ButtonThrow()));
  EXPECT_TRUE(hud.ButtonThrow()->Interactable());

  // Leaving the play layout makes the next Play a real change of layout, as between two throws,
  // instead of a repeat. It must bring back the toggles that the little ball had hidden.
  hud.Spectate(false);
  Ball& regular = rt.CreateObject("Ball").AddComponent<Ball>(false);
  regular.InternalPrepare();
  hud.Play();
  for (engine::Toggle* toggle : throwKindAndPerks())
    EXPECT_TRUE(Active(*toggle)) << toggle->Owner().Name();
}

TEST_F(HudTest, EndOfRoundBringsTheNamePanelsToTheMiddleAndSpeaksTheScore) {
  engine::SceneObject& audioObject = rt.CreateObject("AudioManager");
  AudioManager& audio = audioObject.AddComponent<AudioManager>();
  // Spoken numbers of 1 s each.
  for (int n = 0; n <= 7; ++n) {
    // 8000 silent samples at 8000 per second on one channel last 1 s. The position in the list is
    // the number spoken, and both voices get the same clip, so the result does not depend on which
    // voice is used.
    auto clip = engine::AudioClip::FromSamples("number" + std::to_string(n),
                                               std::vector<std::int16_t>(8000, 0), 8000, 1);
    audio.maleNumbers.push_back(clip);
    audio.femaleNumbers.push_back(clip);
  }
  HUD& hud = BuildHud();
  BallOwner winner = BallOwner::None;
  Referee::Instance()->AddScore(3, 5, winner);
  // Makes both provisional panels visible, so that their being hidden at the end of the round is a
  // change the test can see.
  hud.RefreshCurrentScore(2, 1);
  hud.Spectate(false);
  Frames(kWholeSlide);

  // The spectator layout is already shown here. A repeated Spectate(false) does nothing, but the
  // call with true must still rearrange the HUD for the end of the round.
  hud.Spectate(true);
  EXPECT_EQ(HUD::Shown(), std::optional<bool>(true));
  EXPECT_FALSE(Active(*hud.panelScoreCurrentMe));
  EXPECT_FALSE(Active(*hud.panelScoreCurrentEnemy));
  EXPECT_FALSE(Active(*hud.sliderProgressMe));
  EXPECT_FALSE(Active(*hud.sliderProgressEnemy));
  EXPECT_FALSE(Active(*hud.panelBallsMe));
  EXPECT_FALSE(Active(*hud.playButtons));
  EXPECT_FALSE(windowCamera.Owner().ActiveSelf());
  EXPECT_TRUE(Active(*hud.panelMe));
  EXPECT_TRUE(Active(*hud.panelEnemy));

  // Nothing is said for the first half second; then the local player's score, then the other.
  Frames(29);
  EXPECT_EQ(audio.ScoreSource()->Clip(), nullptr);
  // 29 frames are 0.483 s, just short of the half second; 32 are 0.533 s, just past it. The 65
  // frames after that reach about 1.62 s, when the first 1 s clip has ended near 1.5 s and the
  // second is in place.
  Frames(3);
  ASSERT_NE(audio.ScoreSource()->Clip(), nullptr);
  EXPECT_EQ(audio.ScoreSource()->Clip()->Name(), "number3");
  Frames(kWholeSlide);
  EXPECT_EQ(audio.ScoreSource()->Clip()->Name(), "number5");

  const Rect me = hud.panelMe->ScreenRect();
  const Rect enemy = hud.panelEnemy->ScreenRect();
  // On the 1280x720 canvas the name panels meet at the centre line: the right edge of one and the
  // left edge of the other are both at x = 640, and both are centred on y = 360.
  EXPECT_NEAR(me.x + me.width, 640.0f, 0.01f);
  EXPECT_NEAR(enemy.x, 640.0f, 0.01f);
  EXPECT_NEAR(me.Center().y, 360.0f, 0.01f);
  EXPECT_NEAR(enemy.Center().y, 360.0f, 0.01f);
}

TEST_F(HudTest, TheTwoDAimToggleFollowsAndSetsTheProfile) {
  // The toggle is the inverse of the profile's flag: 3D aim enabled means 2D is off. The profile
  // is set before the HUD is built, because the toggle takes its first state from it.
  Settings::Data().Aim3DEnabled = true;
  HUD& hud = BuildHud();
  EXPECT_FALSE(hud.Toggle2DAim()->IsOn());
  script.TapElement("Toggle2DAim");
  // This Play belongs to the fixture and carries out the scripted input; it is not HUD::Play.
  Play();
  EXPECT_TRUE(hud.Toggle2DAim()->IsOn());
  EXPECT_FALSE(Settings::Data().Aim3DEnabled);

  // While disabled, the toggle has to ignore a tap, so neither its state nor the profile may
  // change. Once enabled again, the same tap goes through and turns 3D aim back on.
  hud.Enable2DAimToggle(false);
  script.TapElement("Toggle2DAim");
  Play();
  EXPECT_TRUE(hud.Toggle2DAim()->IsOn());
  EXPECT_FALSE(Settings::Data().Aim3DEnabled);
  hud.Enable2DAimToggle(true);
  script.TapElement("Toggle2DAim");
  Play();
  EXPECT_TRUE(Settings::Data().Aim3DEnabled);
}

TEST_F(HudTest, NamesAreKeptForTheNextRoundsHud) {
  HUD* hud = &BuildHud();
  // The setters are static and reach the texts of the living HUD at once. They also keep the names
  // outside it, which is how the HUD built below shows them without being told again.
  HUD::SetNameMe("Ana");
  HUD::SetNameEnemy("Bruno");
  EXPECT_EQ(hud->nameTextMe->GetText(), "Ana");
  EXPECT_EQ(hud->nameTextEnemy->GetText(), "Bruno");

  // The next round: the match scene's objects go and a new HUD is built.
  engine::SceneObject& hudObject = hud->Owner();
  rt.Destroy(hudObject);
  Frames(1);
  hud = &BuildHud();
  EXPECT_EQ(HUD::Instance(), hud);
  EXPECT_EQ(hud->nameTextMe->GetText(), "Ana");
  EXPECT_EQ(hud->nameTextEnemy->GetText(), "Bruno");
}

TEST_F(HudTest, RewardButtonIsShownOnlyWhileTheRewardIsRequired) {
  // Unset at the start of a match: the button hides itself when it starts.
  HUD* hud = &BuildHud();
  EXPECT_FALSE(ButtonReward::Required().has_value());
  EXPECT_FALSE(Active(*hud->ButtonReward()));

  // A round ended without a winner: the next round's button is shown.
  ButtonReward::SetRequired();
  // Set twice on purpose: a repeated request must leave the flag simply true. The button of the
  // running HUD hid itself when it started, so a new HUD is needed for the request to show.
  ButtonReward::SetRequired();
  EXPECT_EQ(ButtonReward::Required(), std::optional<bool>(true));
  rt.Destroy(hud->Owner());
  Frames(1);
  hud = &BuildHud();
  EXPECT_TRUE(Active(*hud->ButtonReward()));

  // The match is decided: it goes at once, and stays hidden for the rest of the scene.
  ButtonReward::Reset();
  Frames(1);
  EXPECT_FALSE(Active(*hud->ButtonReward()));
  // Requiring the reward again does not bring back a button that has gone in this scene; the flag
  // counts when a HUD starts.
  ButtonReward::SetRequired();
  Frames(1);
  EXPECT_FALSE(Active(*hud->ButtonReward()));
}

TEST_F(HudTest, EveryControlIsBigEnoughForAFingerAndInsideTheScreenInEveryLanguage) {
  for (const auto& [language, encoding] : Localization::LanguageEncodings()) {
    const std::string what(engine::SystemLanguageName(language));
    SCOPED_TRACE(what);
    // The order matters: the loaded table is dropped, the override set, and only then is the HUD
    // built, so that its texts are created in the new language. The assertion after BuildHud
    // catches a language left over from the previous pass.
    Localization::ResetForTesting();
    engine::SetSystemLanguageOverride(language);
    HUD& hud = BuildHud();
    ASSERT_EQ(Localization::Language(), language);
    hud.ButtonSkipIntro()->Owner().SetActive(true);
    hud.DropDownSelectBall()->Show();
    hud.DropDownPause()->Show();
    // The drop-downs open from scale zero with a bounce of 24 frames; 30 let them settle at full
    // size before anything in them is measured.
    Frames(30);
    std::vector<engine::Selectable*> controls{hud.ButtonThrow(),     hud.ButtonPause(),
                                              hud.ButtonReward(),    hud.ButtonExit(),
                                              hud.ButtonSkipIntro(), hud.ButtonRestart(),
                                              hud.ToggleMuteMusic(), hud.ToggleFocusAim(),
                                              hud.ToggleSteadyAim(), hud.ToggleBackSpin(),
                                              hud.ToggleToss(),      hud.ToggleLob(),
                                              hud.Toggle2DAim(),     hud.DropDownSelectBall()->button.Get()};
    for (engine::Selectable* control : controls) {
      const Rect r = control->Owner().GetComponent<RectTransform>()->ScreenRect();
      const std::string name = control->Owner().Name();
      EXPECT_GE(r.width, 80.0f) << name;
      EXPECT_GE(r.height, 60.0f) << name;
      EXPECT_GE(r.x, 0.0f) << name;
      EXPECT_GE(r.y, 0.0f) << name;
      EXPECT_LE(r.x + r.width, 1280.0f) << name;
      EXPECT_LE(r.y + r.height, 720.0f) << name;
    }
    // Labels fit on one line, in the player's language (the table loaded when they started).
    for (engine::Selectable* control : controls) {
      // A control's words may be in a child of either name, or in none; a name that is not found
      // or carries no Text is skipped.
      for (const char* part : {"Text", "Label"}) {
        engine::SceneObject* label = control->Owner().FindChild(part);
        if (!label || !label->GetComponent<engine::Text>())
          continue;
        engine::Text& text = *label->GetComponent<engine::Text>();
        EXPECT_GE(text.FontSize(), 22) << control->Owner().Name();
        EXPECT_LE(text.PreferredWidth(), text.GetRectTransform()->Size().x)
            << control->Owner().Name() << ": '" << text.GetText() << "'";
      }
    }
    const Rect list = hud.DropDownSelectBall()->dropDown->ScreenRect();
    EXPECT_GE(list.width, 500.0f);
    EXPECT_GE(list.height, 400.0f);
    EXPECT_GE(list.y, 0.0f);
    rt.Destroy(hud.Owner());
    Frames(1);
  }
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one ending at x =
// 100 and another beginning there give 100 < 100, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every control of the HUD shows its icon (the pause button its icon alone, no stand-in
// character); on the small ones the words stay beside the icon, clear of it and on one line, only
// where they fit in the player's language, and are not drawn where they do not.
TEST_F(HudTest, EveryControlShowsItsIconAndItsWordsOnlyWhereTheyFitBesideIt) {
  for (const auto& [language, encoding] : Localization::LanguageEncodings()) {
    SCOPED_TRACE(std::string(engine::SystemLanguageName(language)));
    Localization::ResetForTesting();
    engine::SetSystemLanguageOverride(language);
    HUD& hud = BuildHud();
    hud.ButtonSkipIntro()->Owner().SetActive(true);
    // The reward button hides itself when no reward is required, as here, so it is switched on to
    // be checked with the others.
    hud.ButtonReward()->Owner().SetActive(true);
    hud.DropDownSelectBall()->Show();
    hud.DropDownPause()->Show();
    Frames(30);
    int wordsBeside = 0;
    int iconsAlone = 0;
    for (engine::Selectable* control :
         {static_cast<engine::Selectable*>(hud.ButtonThrow()),
          static_cast<engine::Selectable*>(hud.ButtonPause()),
          static_cast<engine::Selectable*>(hud.ButtonReward()),
          static_cast<engine::Selectable*>(hud.ButtonExit()),
          static_cast<engine::Selectable*>(hud.ButtonSkipIntro()),
          static_cast<engine::Selectable*>(hud.ButtonRestart()),
          static_cast<engine::Selectable*>(hud.ToggleMuteMusic()),
          static_cast<engine::Selectable*>(hud.ToggleFocusAim()),
          static_cast<engine::Selectable*>(hud.ToggleSteadyAim()),
          static_cast<engine::Selectable*>(hud.ToggleBackSpin()),
          static_cast<engine::Selectable*>(hud.ToggleToss()),
          static_cast<engine::Selectable*>(hud.ToggleLob()),
          static_cast<engine::Selectable*>(hud.Toggle2DAim()),
          static_cast<engine::Selectable*>(hud.DropDownSelectBall()->button.Get())}) {
      engine::SceneObject& owner = control->Owner();
      SCOPED_TRACE(owner.Name());
      engine::SceneObject* iconObject = owner.FindChild("Icon");
      ASSERT_NE(iconObject, nullptr);
      engine::Text& icon = *iconObject->GetComponent<engine::Text>();
      EXPECT_EQ(icon.GetFont(), GameTheme::Get().IconFont());
      EXPECT_FALSE(icon.GetText().empty());
      const Rect iconRect = icon.GetRectTransform()->ScreenRect();
      // Only the icon's centre has to lie in the control; its box may reach past the edge.
      EXPECT_TRUE(owner.GetComponent<RectTransform>()->ScreenRect().Contains(iconRect.Center()));
      // Controls without this component have no choice to make between words and icon, so for them
      // the icon checks above are enough.
      auto* place = owner.GetComponent<IconOrWords>();
      if (!place)
        continue;
      engine::Text& words = *place->label;
      if (place->ShowsWords()) {
        ++wordsBeside;
        EXPECT_TRUE(words.Enabled());
        const Rect box = words.GetRectTransform()->ScreenRect();
        EXPECT_GE(box.x, iconRect.x + iconRect.width) << "the words begin after the icon";
        EXPECT_LE(words.PreferredWidth(), words.GetRectTransform()->Size().x) << words.GetText();
      } else {
        ++iconsAlone;
        EXPECT_FALSE(words.Enabled()) << "words that do not fit are not drawn over the icon";
        // Without its words the label's box lies under the icon, so it must not be drawn there.
        EXPECT_TRUE(words.GetRectTransform()->ScreenRect().Contains(iconRect.Center()));
      }
    }
    // Counted anew for each language. The two minimums keep the branches above from passing merely
    // because every control took the same one.
    EXPECT_GE(iconsAlone, 2) << "the pause button and the 2D switch";
    EXPECT_GE(wordsBeside, 5) << "the perks, the throw kinds and the music switch keep their words";
    rt.Destroy(hud.Owner());
    Frames(1);
  }
}

// What shows at the same time never overlaps: the play layout's panels and buttons while the
// player aims, and the intro's ball-set choice with its countdown and skip button. The balls-left
// icons lie inside their side's half of the top bar.
TEST_F(HudTest, NothingOfTheSpectatorLayoutCoversAnythingElse) {
  // Play is not called: the play layout's offsets in kSlides are zero, so the home positions
  // measured here are those of the play layout. The list is opened and left to settle first
  // because the areas are copies of the rectangles at that moment.
  HUD& hud = BuildHud();
  hud.DropDownSelectBall()->Show();
  Frames(30);
  struct Area {
    std::string name;
    Rect rect;
  };
  auto area = [](const engine::Component& widget) {
    return Area{widget.Owner().Name(), widget.Owner().GetComponent<RectTransform>()->ScreenRect()};
  };
  std::vector<Area> aiming;
  // The balls-left panels are left out because they lie within the name panels by design and would
  // be reported as overlapping; the loop at the end checks them instead.
  for (PanelField panel : {&HUD::panelMe, &HUD::panelEnemy, &HUD::panelScoreCurrentMe,
                           &HUD::panelScoreCurrentEnemy, &HUD::playButtons, &HUD::panelPerks})
    aiming.push_back(area(*(hud.*panel)));
  std::vector<Area> intro;
  for (const engine::Component* control :
       std::vector<const engine::Component*>{hud.ButtonSkipIntro(), hud.DropDownSelectBall()->button.Get(),
                                             hud.DropDownSelectBall()->dropDown.Get()})
    intro.push_back(area(*control));
  // Both: the pause button and the reward button (restart, exit and music are in the pause panel).
  for (const engine::Component* control :
       std::vector<const engine::Component*>{hud.ButtonPause(), hud.ButtonReward()}) {
    aiming.push_back(area(*control));
    intro.push_back(area(*control));
  }
  // Where the match shows its countdowns (aiming, intro), in screen pixels (origin bottom-left).
  aiming.push_back({"aim countdown", Rect{608.0f, 648.0f, 64.0f, 64.0f}});
  // Both countdown areas are fixed numbers, centred on x = 640 (608 + 32 and 520 + 120). They do
  // not follow the match code, so a countdown moved there has to be moved here too.
  intro.push_back({"intro countdown", Rect{520.0f, 390.0f, 240.0f, 180.0f}});
  for (const std::vector<Area>* areas : {&aiming, &intro}) {
    for (std::size_t i = 0; i < areas->size(); ++i) {
      // Starting at i + 1 compares each pair once and never an area with itself.
      for (std::size_t j = i + 1; j < areas->size(); ++j) {
        EXPECT_FALSE(Overlap((*areas)[i].rect, (*areas)[j].rect))
            << (*areas)[i].name << " and " << (*areas)[j].name;
      }
    }
  }
  for (auto [side, balls] :
       {std::pair{&HUD::panelMe, &HUD::panelBallsMe}, std::pair{&HUD::panelEnemy, &HUD::panelBallsEnemy}}) {
    const Rect bar = (hud.*side)->ScreenRect();
    const Rect icons = (hud.*balls)->ScreenRect();
    EXPECT_GE(icons.x, bar.x);
    EXPECT_GE(icons.y, bar.y);
    EXPECT_LE(icons.x + icons.width, bar.x + bar.width);
    EXPECT_LE(icons.y + icons.height, bar.y + bar.height);
  }
}

TEST_F(HudTest, PointsPanelFollowsTheProfileWhileItExists) {
  Settings::Data().SetPointsCoins(12, 34);
  engine::SceneObject& panel = engine::UiBuilder::CreateRect(Root(), "PanelPoints", Box::Fill()).Owner();
  PanelPoints& points = panel.AddComponent<PanelPoints>();
  points.textPoints = &engine::UiBuilder::CreateText(panel, "Points", Box::Fill(), "");
  points.textCoins = &engine::UiBuilder::CreateText(panel, "Coins", Box::Fill(), "");
  // Counted before the first frame, because the panel connects when it starts. The count is one
  // higher after that frame and returns to this value as soon as the panel is destroyed.
  const std::size_t listeners = Settings::RefreshCoins().ConnectionCount();
  Frames(1);
  EXPECT_EQ(points.textPoints->GetText(), "12");
  EXPECT_EQ(points.textCoins->GetText(), "34");
  EXPECT_EQ(Settings::RefreshCoins().ConnectionCount(), listeners + 1);

  // The amounts are added to the profile, 12 + 1 = 13 and 34 - 4 = 30, and the texts follow within
  // the call, without a frame.
  Settings::Data().AddPointsCoins(1, -4);
  EXPECT_EQ(points.textPoints->GetText(), "13");
  EXPECT_EQ(points.textCoins->GetText(), "30");

  rt.Destroy(panel);
  EXPECT_EQ(Settings::RefreshCoins().ConnectionCount(), listeners);
  // Sends one more notification after the panel is gone; it must not reach the destroyed texts.
  Settings::Data().AddPointsCoins(1, 1);
}

}  // namespace
}  // namespace bocce
