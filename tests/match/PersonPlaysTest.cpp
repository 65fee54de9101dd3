// A person plays whole matches against the computer with the mouse alone, the way a new player
// would: they skip the intro, wait for the play buttons on each of their turns, drag the aim
// toward the little ball, now and then click beside the ball to move it sideways, choose toss or
// lob, try each perk once, and press "Throw". Everything goes in through scripted mouse events
// on the screen and the HUD's controls; nothing in the test throws or aims by calling the game.
//
// Along the way the test watches what a player would notice: the camera's views, the sounds,
// the perk counters, the name panels at the end of a round, controls covered by others, and
// errors in the log. A third case draws the moments a player looks at in an offscreen window and
// saves them in the build's screenshots folder ("person-*.png") for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "match/PlayGround.h"
#include "match/Player.h"
#include "match/Referee.h"
#include "match/hud/BallLobValidLine.h"
#include "match/hud/CameraPlayStateController.h"
#include "match/hud/HUD.h"
#include "match/hud/MatchCameraBuilder.h"
#include "match/hud/PanelEndOfGame.h"
#include "services/AudioClips.h"
#include "services/ClickEvent.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"

namespace bocce {
namespace {

using CameraState = CameraPlayStateController::State;
using engine::LogLevel;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesPerSecond = 60;

// How a person's mouse moves: a drag presses, moves in a few steps, holds until the aim has
// caught up with the pointer, and lets go; a second press of the 2D aim comes after the sweep
// ran a moment.
constexpr int kDragMoveFrames = 8;
constexpr int kDragHoldFrames = 45;
constexpr float kLongestDrag = 220.0f;
constexpr int kMostDragsPerTurn = 4;
constexpr double kSecondPressSeconds = 0.7;
// Once their ball is on the spot, a person waits for the HUD's and the camera's slides.
constexpr double kLookSeconds = 1.5;
// How near the point the throw goes to must come to the chosen one before the person presses,
// and how long they wait for it.
constexpr float kCloseEnoughToPress = 0.08f;
constexpr int kLongestWaitForTheAim = 4;
// The person stops dragging once the chosen point is this near where they want it.
constexpr float kAimedWellEnough = 0.05f;

// The smallest font a phone's screen at 1280x720 canvas units still reads.
constexpr int kSmallestFont = 22;

// Where a person aims their little ball: where the computer aims its own, deep in the area.
constexpr glm::vec3 kLittleBallTarget{0.0f, 0.0f, -10.0f};

// Where the person aims a regular ball from the little ball: this far to one side, this far short.
constexpr glm::vec2 kBesideTheLittleBall{0.12f, 0.15f};
// The name panels' slide to the middle at the end of a round takes a second; the next round
// starts 2.5 s after the end.
constexpr double kEndOfRoundSlideSeconds = 1.2;
// The computer waits at least a second before it throws; the test looks at its turn before that.
constexpr double kComputerWatchSeconds = 0.8;

// Points of the court a person drags from: ahead of the throwing area (a press inside it would
// move the ball), in the open middle of the picture.
constexpr std::array<glm::vec3, 5> kDragFromCourt{glm::vec3{0.0f, 0.0f, 4.5f}, glm::vec3{-0.8f, 0.0f, 4.0f},
                                                  glm::vec3{0.8f, 0.0f, 4.0f}, glm::vec3{0.0f, 0.0f, 2.5f},
                                                  glm::vec3{0.0f, 0.0f, 5.5f}};

bool MyBallWaits() {
  const Ball* ball = Ball::Last();
  return ball && ball->IsMyBall() && !ball->IsMoving() && HUD::Shown() == false;
}

// What happened to one ball put on the throwing spot.
struct Turn {
  // Only told apart, never used: the object may be gone.
  const Ball* ball = nullptr;
  bool mine = false;
  bool littleBall = false;
  bool thrown = false;
  // The throw came right after the person's final press of "Throw".
  bool thrownByPress = false;
  std::optional<CameraState> cameraBeforeThrow;
  std::optional<CameraState> cameraAtThrow;
  std::set<CameraState> camerasAfterThrow;
  // The computer's turn: since when the test watches it, and whether it looked.
  double waitingSince = -1.0;
  bool watched = false;
};

// A perk of the HUD, its toggle's object name and the counter it spends for a toss or a lob.
struct Perk {
  const char* name;
  const char* toggle;
  std::function<engine::Toggle*(const HUD&)> widget;
  std::function<int(bool lob)> left;
  bool lobOnly;
};

const std::array<Perk, 3>& Perks() {
  static const std::array<Perk, 3> perks{{
      {"focus", "ToggleFocusAim", [](const HUD& h) { return h.ToggleFocusAim(); },
       [](bool lob) {
         return lob ? BallCharacteristics::FocusLobAimLeft() : BallCharacteristics::FocusTossAimLeft();
       },
       false},
      {"steady", "ToggleSteadyAim", [](const HUD& h) { return h.ToggleSteadyAim(); },
       [](bool lob) {
         return lob ? BallCharacteristics::SteadyLobAimLeft() : BallCharacteristics::SteadyTossAimLeft();
       },
       false},
      {"backspin", "ToggleBackSpin", [](const HUD& h) { return h.ToggleBackSpin(); },
       [](bool) { return BallCharacteristics::BackSpinLeft(); }, true},
  }};
  return perks;
}

std::string ShownNumber(const engine::Toggle& toggle) {
  const engine::SceneObject* text = engine::Extensions::FindObject(&toggle.Owner(), "Text");
  return text ? text->GetComponent<engine::Text>()->GetText() : std::string();
}

bool Usable(const engine::Selectable* control) {
  return control && control->Owner().ActiveInHierarchy() && control->IsInteractable();
}

// Plays the local side of a match through the mouse, and records what a player would see and
// hear. Made before the match's scene is ordered (from the session's beforeStart).
class Person {
 public:
  struct Plan {
    // The profile's choice when the match begins.
    bool aim3D = true;
    // Switch to the 2D aim with the HUD's toggle on the first turn.
    bool switchTo2DOnTheHud = false;
  };

  Person(engine::Runtime& world, const Plan& plan) : world_(world), plan_(plan) {
    Settings::Data().Aim3DEnabled = plan.aim3D;
    script_ = &world.AddSystem<engine::ScriptedInput>(world);
    prepared_ = engine::ScopedConnection<Ball&>(Ball::Notifications().prepared,
                                                [this](Ball& ball) { OnPrepared(ball); });
    world.AddHook(engine::FramePhase::CameraRig, [this] { Watch(); });
  }

  void SetMatch(MatchSession& match) { match_ = &match; }
  const std::vector<Turn>& Turns() const { return turns_; }
  const std::vector<std::string>& Problems() const { return problems_; }
  // The perks the person took, and those that had uses when the match began.
  const std::set<std::string>& PerksUsed() const { return perksUsed_; }
  const std::set<std::string>& PerksOffered() const { return perksOffered_; }
  // Every voice the match played, in order, with the frame it started on.
  const std::vector<std::pair<std::uint64_t, std::string>>& Voices() const { return voices_; }
  engine::ScriptedInput& Script() { return *script_; }

  void SkipIntro() {
    ASSERT_TRUE(match_->RunUntil(
        [] {
          return HUD::Instance() && HUD::Instance()->ButtonSkipIntro() &&
                 HUD::Instance()->ButtonSkipIntro()->Owner().ActiveInHierarchy();
        },
        3.0));
    match_->Seconds(1.0);
    Tap("ButtonSkipIntro");
  }

  // Moments a watcher may want to see, called from the person's own loop.
  struct Moments {
    // A round without a match winner has just been scored.
    std::function<void()> roundEnded;
    // The person has aimed and is about to press "Throw".
    std::function<void(bool littleBall, bool lob)> aimed;
    // The computer's ball has waited on the spot a moment, before the computer throws.
    std::function<void()> computerWaits;
  };
  Moments moments;

  // Waits for the next turn of the local side; false once the match has a winner.
  bool WaitForMyTurn() {
    std::size_t roundsSeen = match_->Rounds().size();
    while (!match_->Decided()) {
      if (match_->Rounds().size() > roundsSeen) {
        roundsSeen = match_->Rounds().size();
        if (!match_->Decided() && moments.roundEnded)
          moments.roundEnded();
        continue;
      }
      if (MyBallWaits())
        return true;
      WatchTheComputer();
      if (match_->GameTime() > kMatchGiveUpSeconds) {
        ADD_FAILURE() << "the match took longer than " << kMatchGiveUpSeconds << " s of game time";
        return false;
      }
      match_->Frames(1);
    }
    return false;
  }

  // One turn: look, maybe move the ball, choose the throw kind and perks, aim, throw.
  void PlayMyTurn() {
    match_->Seconds(kLookSeconds);
    Turn& turn = turns_.back();
    ASSERT_TRUE(turn.mine);
    turn.cameraBeforeThrow = Camera().CameraState();
    const bool little = Ball::Last()->IsLittleBall();
    const int myBall = myTurns_++;
    CheckTheCourtIsInView(little);
    CheckTextsAreReadable();

    if (plan_.switchTo2DOnTheHud && myBall == 0)
      SwitchTo2DAim();
    std::vector<const Perk*> perks;
    bool lob = false;
    std::optional<glm::vec3> target;
    if (little) {
      target = kLittleBallTarget;
    } else {
      // Every other ball a lob, when there is an opponent's ball to lob at.
      lob = myRegularBalls_++ % 2 == 1 && OpponentBallNearestTheLittleBall();
      ChooseThrowKind(lob);
      perks = ChoosePerks(lob);
      target = lob ? LobMark() : BesideTheLittleBall(myBall % 2 == 0 ? 1.0f : -1.0f);
    }
    if (myBall % 3 == 1)
      MoveTheBallSideways(myBall % 2 == 0 ? 0.45f : -0.45f);
    ASSERT_TRUE(target);
    AimAt(*target);
    if (moments.aimed)
      moments.aimed(little, lob);

    std::map<const Perk*, int> before;
    for (const Perk& p : Perks())
      before[&p] = p.left(lob);
    Throw();
    if (::testing::Test::HasFailure())
      return;
    CheckPerksSpent(perks, before, lob);
  }

  // The match to its end, turn by turn.
  void PlayTheMatch() {
    SkipIntro();
    while (!::testing::Test::HasFatalFailure() && WaitForMyTurn())
      PlayMyTurn();
  }

  static constexpr double kMatchGiveUpSeconds = 3000.0;

 private:
  CameraPlayStateController& Camera() { return *CameraPlayStateController::Instance(); }
  engine::Camera& MainCamera() { return *ClickEvent::MainCamera(world_); }
  engine::Camera& AimCamera() {
    engine::SceneObject* holder = world_.Find(MatchCameraBuilder::kAimCameraParentName);
    return *engine::Extensions::FindObject(holder, MatchCameraBuilder::kAimCameraName)
                ->GetComponent<engine::Camera>();
  }
  engine::EventSystem& Events() { return *world_.GetSystem<engine::EventSystem>(); }
  Player& Me() { return *match_->Local(); }

  glm::vec2 OnScreen(const glm::vec3& world) {
    const glm::vec3 p = MainCamera().WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  bool OverUi(glm::vec2 screen) { return Events().ElementAt(screen) != nullptr; }
  static bool OnTheScreen(glm::vec2 p) { return p.x >= 0.0f && p.y >= 0.0f && p.x < kWidth && p.y < kHeight; }

  void Problem(std::string what) { problems_.push_back(std::move(what)); }

  // ---- Watching ----

  void OnPrepared(Ball& ball) {
    // The little ball stands on the spot as it appears, and the turn flow then prepares it.
    if (!turns_.empty() && turns_.back().ball == &ball && !turns_.back().thrown)
      return;
    Turn turn;
    turn.ball = &ball;
    turn.mine = ball.IsMyBall();
    turn.littleBall = ball.IsLittleBall();
    turns_.push_back(turn);
  }

  void Watch() {
    if (!throwConnected_ && Player::Local()) {
      thrown_ = engine::ScopedConnection<const glm::vec3&, bool, bool>(
          Player::Local()->ThrowRequested, [this](const glm::vec3&, bool, bool) { OnThrow(); });
      throwConnected_ = true;
    }
    if (!turns_.empty() && turns_.back().thrown) {
      if (const CameraPlayStateController* camera = CameraPlayStateController::Instance())
        turns_.back().camerasAfterThrow.insert(camera->CameraState());
    }
    ListenToNewVoices();
  }

  void OnThrow() {
    if (turns_.empty())
      return;
    Turn& turn = turns_.back();
    turn.thrown = true;
    turn.thrownByPress = throwPressed_;
    throwPressed_ = false;
    if (const CameraPlayStateController* camera = CameraPlayStateController::Instance())
      turn.cameraAtThrow = camera->CameraState();
  }

  void ListenToNewVoices() {
    engine::AudioSystem* audio = engine::AudioSystem::Of(world_);
    const engine::NullAudio* null = audio ? audio->NullBackend() : nullptr;
    if (!null)
      return;
    for (const engine::NullAudio::Voice& v : null->Voices()) {
      if (v.id <= lastVoice_)
        continue;
      lastVoice_ = v.id;
      voices_.emplace_back(match_ ? match_->FrameCount() : 0, v.clip);
    }
  }

  // ---- A person's hands ----

  // A click on a control by its object name, as a person aims at it: it must be on the screen,
  // big enough for a finger, and the topmost thing there.
  void Tap(const std::string& name) {
    engine::SceneObject* element = engine::ScriptedInput::FindElement(world_, name);
    ASSERT_NE(element, nullptr) << name;
    const engine::Rect rect = element->GetComponent<engine::RectTransform>()->ScreenRect();
    // 1280x720 canvas units on a 1280x720 screen: pixels are canvas units.
    EXPECT_GE(rect.width, 80.0f) << name << " is too narrow for a finger";
    EXPECT_GE(rect.height, 60.0f) << name << " is too low for a finger";
    const engine::SceneObject* top = Events().ElementAt(rect.Center());
    if (!top || (top != element && !top->IsChildOf(*element)))
      Problem("'" + name + "' is covered by " + (top ? "'" + top->Name() + "'" : std::string("nothing")));
    script_->TapElement(name);
    script_->RunUntilIdle();
  }

  void SwitchTo2DAim() {
    const HUD& hud = *HUD::Instance();
    ASSERT_FALSE(hud.Toggle2DAim()->IsOn());
    ASSERT_TRUE(Usable(hud.Toggle2DAim()));
    Tap("Toggle2DAim");
    EXPECT_TRUE(hud.Toggle2DAim()->IsOn());
    EXPECT_FALSE(Settings::Data().Aim3DEnabled);
    match_->Frames(2);
    EXPECT_TRUE(PlayGround::Instance()->aim2D->ActiveInHierarchy()) << "the 2D widget shows at once";
  }

  void ChooseThrowKind(bool lob) {
    const HUD& hud = *HUD::Instance();
    engine::Toggle* wanted = lob ? hud.ToggleLob() : hud.ToggleToss();
    ASSERT_TRUE(Usable(wanted));
    if (!wanted->IsOn())
      Tap(lob ? "ToggleLob" : "ToggleToss");
    EXPECT_TRUE(hud.ToggleLob()->IsOn() == lob && hud.ToggleToss()->IsOn() == !lob);
  }

  // Each perk once over the match, when its toggle can be used; backspin only with a lob.
  std::vector<const Perk*> ChoosePerks(bool lob) {
    std::vector<const Perk*> chosen;
    const HUD& hud = *HUD::Instance();
    if (myRegularBalls_ == 1) {
      for (const Perk& perk : Perks()) {
        if (perk.left(false) + perk.left(true) > 0)
          perksOffered_.insert(perk.name);
      }
    }
    for (const Perk& perk : Perks()) {
      if (perksUsed_.count(perk.name) || (perk.lobOnly && !lob))
        continue;
      engine::Toggle* toggle = perk.widget(hud);
      if (!Usable(toggle))
        continue;
      // What the toggle offers is what the throw will spend.
      EXPECT_EQ(ShownNumber(*toggle), std::to_string(perk.left(lob)))
          << "the " << perk.name << " toggle shows the uses of the other throw kind";
      if (perk.left(lob) <= 0)
        continue;
      Tap(perk.toggle);
      EXPECT_TRUE(toggle->IsOn()) << perk.name;
      chosen.push_back(&perk);
      perksUsed_.insert(perk.name);
      if (!lob)
        break;  // one perk a toss; the lob may take its backspin too
    }
    return chosen;
  }

  void CheckPerksSpent(const std::vector<const Perk*>& used, const std::map<const Perk*, int>& before,
                       bool lob) {
    const HUD& hud = *HUD::Instance();
    for (const Perk& perk : Perks()) {
      const bool spent = std::find(used.begin(), used.end(), &perk) != used.end();
      EXPECT_EQ(perk.left(lob), before.at(&perk) - (spent ? 1 : 0)) << perk.name;
      EXPECT_EQ(ShownNumber(*perk.widget(hud)), std::to_string(perk.left(lob))) << perk.name;
      EXPECT_FALSE(perk.widget(hud)->IsOn()) << perk.name << " is switched off after the throw";
    }
  }

  void MoveTheBallSideways(float x) {
    Ball& ball = *Ball::Last();
    const glm::vec3 before = ball.Position();
    const glm::vec3 spot(x, 0.0f, before.z);
    ASSERT_TRUE(PlayGround::IsInThrowingBounds(spot));
    const glm::vec2 screen = OnScreen(spot);
    ASSERT_TRUE(OnTheScreen(screen));
    if (OverUi(screen)) {
      Problem("the throwing area beside the ball is under the HUD at x " + std::to_string(x));
      return;
    }
    script_->Tap(screen);
    script_->RunUntilIdle();
    match_->Frames(2);
    EXPECT_NEAR(ball.Position().x, x, 0.02f) << "a click beside the ball moves it there";
    EXPECT_EQ(ball.Position().z, before.z);
  }

  // Just short of the little ball, a little to one side, where a ball would stop and score.
  glm::vec3 BesideTheLittleBall(float side) {
    const Ball* little = Ball::LittleBall();
    const glm::vec3 at =
        little ? glm::vec3(little->Position().x, 0.0f, little->Position().z) : kLittleBallTarget;
    return at + glm::vec3(side * kBesideTheLittleBall.x, 0.0f, kBesideTheLittleBall.y);
  }

  const Ball* OpponentBallNearestTheLittleBall() {
    const Ball* little = Ball::LittleBall();
    const Ball* nearest = nullptr;
    for (const Ball* ball : Ball::PlayBalls()) {
      if (ball->IsMyBall() || !little)
        continue;
      if (!nearest || glm::distance(ball->Position(), little->Position()) <
                          glm::distance(nearest->Position(), little->Position()))
        nearest = ball;
    }
    return nearest;
  }

  // A lob scores only by landing on an opponent's ball: the person aims at the mark the lob
  // shows in front of it.
  std::optional<glm::vec3> LobMark() {
    const Ball* ball = OpponentBallNearestTheLittleBall();
    const BallLobValidLine* line = ball ? ball->Object().GetComponent<BallLobValidLine>() : nullptr;
    if (!line || !line->Mark() || !line->Mark()->ActiveInHierarchy()) {
      ADD_FAILURE() << "with the lob on, the opponent's ball shows no mark to aim at";
      return std::nullopt;
    }
    const glm::vec3 mark = line->Mark()->Position();
    return glm::vec3(mark.x, 0.0f, mark.z);
  }

  void WatchTheComputer() {
    if (turns_.empty() || turns_.back().mine || turns_.back().thrown || turns_.back().watched)
      return;
    Turn& turn = turns_.back();
    if (turn.waitingSince < 0.0)
      turn.waitingSince = match_->GameTime();
    if (match_->GameTime() - turn.waitingSince < kComputerWatchSeconds)
      return;
    turn.watched = true;
    turn.cameraBeforeThrow = Camera().CameraState();
    if (moments.computerWaits)
      moments.computerWaits();
  }

  // The drag that moves the aim by `offset` (on the court), from `from`: the aim moves as the
  // pointer's point 3 m in front of the aim camera does.
  glm::vec2 DragFor(glm::vec2 from, const glm::vec3& offset) {
    engine::Camera& aim = AimCamera();
    auto at = [&](glm::vec2 p) { return aim.ScreenToWorldPoint({p.x, p.y, Player::kAimPointDepth}); };
    const glm::vec3 o = at(from);
    const glm::vec3 ex = at(from + glm::vec2(1.0f, 0.0f)) - o;
    const glm::vec3 ey = at(from + glm::vec2(0.0f, 1.0f)) - o;
    const float det = ex.x * ey.z - ey.x * ex.z;
    return {(offset.x * ey.z - ey.x * offset.z) / det, (ex.x * offset.z - offset.x * ex.z) / det};
  }

  // A court point to drag from with the whole drag clear of the HUD; nothing when there is none.
  std::optional<glm::vec2> DragStart(glm::vec2 drag) {
    for (const glm::vec3& court : kDragFromCourt) {
      const glm::vec2 from = OnScreen(court);
      bool clear = true;
      for (int i = 0; i <= 8 && clear; ++i) {
        const glm::vec2 p = from + drag * (static_cast<float>(i) / 8.0f);
        clear = OnTheScreen(p) && !OverUi(p);
      }
      if (clear)
        return from;
    }
    return std::nullopt;
  }

  // Drags the aim toward `target` in a few strokes, looking again after each.
  void AimAt(const glm::vec3& target) {
    const float start = glm::distance(Me().aimPosition, target);
    for (int stroke = 0; stroke < kMostDragsPerTurn; ++stroke) {
      const glm::vec3 aim = Me().aimPosition;
      if (glm::distance(aim, target) < kAimedWellEnough)
        break;
      glm::vec2 drag = DragFor(OnScreen(glm::vec3(0.0f, 0.0f, 4.5f)), target - aim);
      // The aim goes the way the pointer goes on the picture of the court.
      const glm::vec2 seen = OnScreen(target) - OnScreen(aim);
      if (glm::length(seen) > 10.0f && glm::dot(glm::normalize(seen), glm::normalize(drag)) < 0.5f)
        Problem("to move the aim toward what the player sees, they must drag another way");
      if (glm::length(drag) > kLongestDrag)
        drag *= kLongestDrag / glm::length(drag);
      std::optional<glm::vec2> from = DragStart(drag);
      while (!from && glm::length(drag) > 20.0f) {
        drag *= 0.5f;
        from = DragStart(drag);
      }
      if (!from) {
        Problem("no open court to drag on");
        return;
      }
      script_->Press(*from).MoveTo(*from + drag, kDragMoveFrames).Wait(kDragHoldFrames).Release();
      script_->RunUntilIdle();
    }
    const float end = glm::distance(Me().aimPosition, target);
    if (start > kAimedWellEnough) {
      EXPECT_LT(end, start) << "the aim follows the drags toward the target";
    }
    EXPECT_LT(end, kAimedWellEnough) << "a few drags put the aim on the target";
  }

  // What a person aims with must be in the picture and not under the HUD: the ball in hand and,
  // for a regular ball, the little ball it is aimed at.
  void CheckTheCourtIsInView(bool littleBall) {
    CheckInView(Ball::Last()->Position(), "the ball being aimed");
    if (!littleBall && Ball::LittleBall())
      CheckInView(Ball::LittleBall()->Position(), "the little ball");
  }
  void CheckInView(const glm::vec3& world, const std::string& what) {
    const glm::vec3 p = MainCamera().WorldToScreenPoint(world);
    if (p.z <= 0.0f || !OnTheScreen({p.x, p.y}))
      Problem(what + " is out of the picture");
    else if (OverUi({p.x, p.y}))
      Problem(what + " is under '" + Events().ElementAt({p.x, p.y})->Name() + "'");
  }

  // Every text shown on the screen is big enough to read on a phone: labels 22 canvas units or
  // more (the smallest the HUD uses).
  void CheckTextsAreReadable() {
    for (const engine::Text* text : world_.FindObjectsOfType<engine::Text>()) {
      if (!text->Owner().ActiveInHierarchy() || text->GetText().empty())
        continue;
      if (text->FontSize() < kSmallestFont)
        Problem("'" + text->Owner().Name() + "' (\"" + text->GetText() + "\") is drawn at " +
                std::to_string(text->FontSize()));
    }
  }

  // A person presses when what the court shows (the aim circle, or the 2D widget's markers) is
  // on the point they chose, or after a while whatever it shows.
  void WaitForTheAimToComeRound() {
    const glm::vec3 chosen = Me().aimPosition;
    for (int frame = 0; frame < kLongestWaitForTheAim * kFramesPerSecond; ++frame) {
      const glm::vec3 goes = PlayGround::Instance()->AimPosition();
      if (glm::distance(glm::vec2(goes.x, goes.z), glm::vec2(chosen.x, chosen.z)) < kCloseEnoughToPress)
        return;
      match_->Frames(1);
    }
  }

  void Throw() {
    const bool twoPresses = !Settings::Data().Aim3DEnabled;
    Turn& turn = turns_.back();
    if (twoPresses) {
      WaitForTheAimToComeRound();
      Tap("ButtonThrow");
      ASSERT_FALSE(turn.thrown) << "the first press of the 2D aim only stops the first sweep";
      ASSERT_TRUE(Player::aim2DSecond);
      EXPECT_FALSE(HUD::Instance()->Toggle2DAim()->IsInteractable());
      match_->Seconds(kSecondPressSeconds);
      ASSERT_FALSE(turn.thrown);
    }
    WaitForTheAimToComeRound();
    script_->Do([this] { throwPressed_ = true; });
    Tap("ButtonThrow");
    ASSERT_TRUE(turn.thrown) << "\"Throw\" throws";
    EXPECT_TRUE(turn.thrownByPress);
  }

  engine::Runtime& world_;
  Plan plan_;
  MatchSession* match_ = nullptr;
  engine::ScriptedInput* script_ = nullptr;
  engine::ScopedConnection<Ball&> prepared_;
  engine::ScopedConnection<const glm::vec3&, bool, bool> thrown_;
  bool throwConnected_ = false;
  bool throwPressed_ = false;
  std::vector<Turn> turns_;
  std::vector<std::string> problems_;
  std::set<std::string> perksUsed_;
  std::set<std::string> perksOffered_;
  std::vector<std::pair<std::uint64_t, std::string>> voices_;
  engine::NullAudio::VoiceId lastVoice_ = 0;
  int myTurns_ = 0;
  int myRegularBalls_ = 0;
};

// The log's errors, and its warnings but those about ball textures the assets do not have.
std::vector<std::string> Complaints(const testing_support::LogCapture& log, LogLevel level) {
  std::vector<std::string> found;
  for (const auto& e : log.Entries()) {
    if (e.level != level)
      continue;
    if (level == LogLevel::Warning && e.text.find("Textures/Balls/") != std::string::npos)
      continue;
    found.push_back(e.text);
  }
  return found;
}

struct MatchCase {
  const char* name;
  Person::Plan plan;
  std::uint64_t seed;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.name;
}

class PersonPlays : public ::testing::TestWithParam<MatchCase> {
 protected:
  void Start(const MatchCase& c) {
    MatchSession::Options o;
    o.autoplay = false;
    o.seed = c.seed;
    o.difficulty = "Medium";
    o.beforeStart = [this, c](engine::Runtime& rt) { person.emplace(rt, c.plan); };
    match.emplace(o);
    person->SetMatch(*match);
  }
  bool Spoken(std::uint64_t fromFrame, std::uint64_t toFrame, int number) const {
    const std::string male = AudioClips::Number(AudioClips::Voice::Male, number);
    const std::string female = AudioClips::Number(AudioClips::Voice::Female, number);
    for (const auto& [frame, clip] : person->Voices()) {
      if (frame >= fromFrame && frame <= toFrame && (clip == male || clip == female))
        return true;
    }
    return false;
  }
  int Heard(const std::string& part) const {
    return static_cast<int>(
        std::count_if(person->Voices().begin(), person->Voices().end(),
                      [&](const auto& v) { return v.second.find(part) != std::string::npos; }));
  }

  testing_support::LogCapture log;
  std::optional<MatchSession> match;
  std::optional<Person> person;
};

// The name panels at the end of a round, once they have slid: side by side in the middle of the
// screen, the local player's on the left, and the play buttons gone.
void CheckEndOfRoundLayout() {
  const HUD& hud = *HUD::Instance();
  const engine::Rect me = hud.panelMe->ScreenRect();
  const engine::Rect enemy = hud.panelEnemy->ScreenRect();
  EXPECT_NEAR(me.x + me.width, kWidth / 2.0f, 2.0f);
  EXPECT_NEAR(enemy.x, kWidth / 2.0f, 2.0f);
  EXPECT_NEAR(me.Center().y, kHeight / 2.0f, 2.0f);
  EXPECT_NEAR(enemy.Center().y, kHeight / 2.0f, 2.0f);
  EXPECT_TRUE(hud.panelMe->Owner().ActiveInHierarchy());
  EXPECT_FALSE(hud.playButtons->Owner().ActiveInHierarchy());
}

TEST_P(PersonPlays, AWholeMatchWithTheMouseOnly) {
  const MatchCase& c = GetParam();
  Start(c);
  struct RoundEnd {
    std::uint64_t frame;
    int scoreMe;
    int scoreEnemy;
  };
  std::vector<RoundEnd> roundEnds;
  person->moments.roundEnded = [&] {
    const std::uint64_t frame = match->FrameCount();
    match->Seconds(kEndOfRoundSlideSeconds);
    CheckEndOfRoundLayout();
    roundEnds.push_back({frame, Referee::Instance()->ScoreMe(), Referee::Instance()->ScoreEnemy()});
  };
  person->PlayTheMatch();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(match->Decided());
  match->Seconds(1.0);

  // The end: a winner, the panel over the court with its buttons pressable.
  const std::size_t rounds = match->Rounds().size();
  EXPECT_GE(rounds, 2u);
  PanelEndOfGame* panel = Player::EndOfGamePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->Owner().ActiveInHierarchy());
  for (const char* button : {"ButtonPlayAgain", "ButtonExitMainMenu"}) {
    const engine::SceneObject* element = engine::ScriptedInput::FindElement(match->Runtime(), button);
    ASSERT_NE(element, nullptr) << button;
    const glm::vec2 centre = element->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    const engine::SceneObject* top = match->Runtime().GetSystem<engine::EventSystem>()->ElementAt(centre);
    EXPECT_TRUE(top && (top == element || top->IsChildOf(*element))) << button << " is covered";
  }

  // Every ball was thrown, the person's only by their press of "Throw"; the camera aimed with
  // the person and chased their ball, and watched the computer's turns from the spectator view.
  const std::vector<Turn>& turns = person->Turns();
  int myRegularBalls = 0;
  int theirRegularBalls = 0;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    const Turn& t = turns[i];
    SCOPED_TRACE("ball " + std::to_string(i) + (t.mine ? " (mine)" : " (the computer's)") +
                 (t.littleBall ? ", the little ball" : ""));
    ASSERT_TRUE(t.thrown);
    (t.mine ? myRegularBalls : theirRegularBalls) += t.littleBall ? 0 : 1;
    EXPECT_EQ(t.cameraBeforeThrow, t.mine ? CameraState::Throw : CameraState::Spectate);
    EXPECT_EQ(t.cameraAtThrow, t.mine ? CameraState::Throw : CameraState::Spectate);
    if (t.mine) {
      EXPECT_TRUE(t.thrownByPress) << "thrown without the player pressing";
      const CameraState follow = t.littleBall ? CameraState::Spectate : CameraState::ThrowToss;
      EXPECT_EQ(t.camerasAfterThrow.count(follow), 1u) << "the view after the throw";
    } else {
      EXPECT_TRUE(t.watched);
      EXPECT_EQ(t.camerasAfterThrow.count(CameraState::ThrowToss), 0u)
          << "only the player's balls are chased";
    }
  }
  EXPECT_EQ(myRegularBalls, static_cast<int>(rounds) * Referee::BallsPerPlayer);
  EXPECT_EQ(theirRegularBalls, static_cast<int>(rounds) * Referee::BallsPerPlayer);

  // Each perk the ball set has uses of, once.
  EXPECT_FALSE(person->PerksOffered().empty());
  EXPECT_EQ(person->PerksUsed(), person->PerksOffered()) << "a perk with uses left was never usable";

  // Sounds: the countdown's beeps, balls clacking, the score spoken at each round's end.
  EXPECT_GT(Heard(AudioClips::kBeep1), 0);
  EXPECT_GT(Heard(AudioClips::kBallHitBall) + Heard(AudioClips::kBallHitBallIndoor), 0);
  for (const auto& end : roundEnds) {
    const std::uint64_t later =
        end.frame + static_cast<std::uint64_t>(Player::kNextRoundDelay * kFramesPerSecond);
    EXPECT_TRUE(Spoken(end.frame, later, end.scoreMe)) << "the player's score " << end.scoreMe;
    EXPECT_TRUE(Spoken(end.frame, later, end.scoreEnemy)) << "the computer's score " << end.scoreEnemy;
  }

  EXPECT_EQ(person->Problems(), std::vector<std::string>{});
  EXPECT_EQ(person->Script().Failures(), std::vector<std::string>{});
  EXPECT_EQ(Complaints(log, LogLevel::Error), std::vector<std::string>{});
  EXPECT_EQ(Complaints(log, LogLevel::Warning), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, PersonPlays,
                         ::testing::Values(MatchCase{"Aim3D", {true, false}, 7},
                                           MatchCase{"Aim2DChosenOnTheHud", {true, true}, 11}),
                         [](const ::testing::TestParamInfo<MatchCase>& param) { return param.param.name; });

// The moments a player looks at, drawn at 1280x720 in an offscreen window while the person plays a
// match: aiming the little ball, aiming a regular ball with the lob on, the computer's turn, the
// name panels in the middle at the end of a round, and the end-of-game panel.
class PersonPlaysOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow("bocce person", error, kWidth, kHeight);
    if (!window)
      GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
    renderer = std::make_unique<engine::GlRenderer>(*window);
  }
  void TearDown() override {
    person.reset();
    match.reset();
    renderer.reset();
    window.reset();
  }

  // Draws a few frames and saves the last, once per name.
  void Shoot(const std::string& file) {
    if (!shot.insert(file).second)
      return;
    drawing = true;
    match->Frames(3);
    drawing = false;
    const std::filesystem::path dir = BOCCE_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SaveScreenshot((dir / file).string())) << file;
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::optional<MatchSession> match;
  std::optional<Person> person;
  std::set<std::string> shot;
  bool drawing = false;
};

TEST_F(PersonPlaysOnScreen, TheMomentsAPlayerLooksAt) {
  MatchSession::Options o;
  o.autoplay = false;
  o.seed = 5;
  o.difficulty = "Medium";
  o.beforeStart = [this](engine::Runtime& rt) {
    rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
    rt.AddHook(engine::FramePhase::Render, [this, &rt] {
      if (drawing)
        renderer->RenderFrame(rt);
    });
    person.emplace(rt, Person::Plan{});
  };
  match.emplace(o);
  person->SetMatch(*match);
  person->moments.aimed = [this](bool littleBall, bool lob) {
    if (littleBall)
      Shoot("person-aim-little-ball.png");
    else if (lob)
      Shoot("person-aim-lob.png");
  };
  person->moments.computerWaits = [this] {
    if (Ball::PlayBalls().size() >= 4)
      Shoot("person-computer-turn.png");
  };
  person->moments.roundEnded = [this] {
    match->Seconds(kEndOfRoundSlideSeconds);
    Shoot("person-end-of-round.png");
  };
  person->PlayTheMatch();
  ASSERT_TRUE(match->Decided());
  match->Seconds(1.0);
  Shoot("person-end-of-game.png");
  EXPECT_EQ(shot, (std::set<std::string>{"person-aim-little-ball.png", "person-aim-lob.png",
                                         "person-computer-turn.png", "person-end-of-round.png",
                                         "person-end-of-game.png"}));
}

}  // namespace
}  // namespace bocce
