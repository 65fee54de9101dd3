#include "match/hud/HUD.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/Color.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Delay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/Image.h"
#include "match/Ball.h"
#include "match/Referee.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/SideColour.h"
#include "services/AudioManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

constexpr float kSlideSeconds = 1.0f;
// Half of the slide time, so the score is announced while the name panels are still on their way
// to the middle.
constexpr float kAnnounceScoreDelay = 0.5f;

// The play layout keeps the top bar where it is: the names, the scores and the balls left stay
// in view while the player aims. Only the play buttons and the perks come and go.
constexpr glm::vec2 kPanelMeInPlay{0.0f, 0.0f};
constexpr glm::vec2 kPanelEnemyInPlay{0.0f, 0.0f};
constexpr glm::vec2 kPanelBallsMeInPlay{0.0f, 0.0f};
constexpr glm::vec2 kPanelBallsEnemyInPlay{0.0f, 0.0f};
constexpr glm::vec2 kPanelScoreCurrentInPlay{0.0f, 0.0f};
// The play buttons leave the screen to the right while spectating, the perks to the left.
constexpr float kPlayButtonsAway = 500.0f;
constexpr float kPanelPerksAway = -500.0f;
// Canvas units between the camera window and the panels around it, and the screen's edge.
constexpr float kWindowGap = 12.0f;

// The progress fill, from no points to the winning score (alpha 128 of 255 at both ends).
constexpr engine::Color kProgressEmpty{100.0f / 255.0f, 100.0f / 255.0f, 100.0f / 255.0f, 128.0f / 255.0f};
constexpr engine::Color kProgressFull{0.0f, 1.0f, 0.0f, 128.0f / 255.0f};

void SetActive(const engine::Ref<engine::RectTransform>& rect, bool active) {
  rect->Owner().SetActive(active);
}

// A part of a widget found by name below it, with the component it must carry; null (and an
// error naming what is missing) when there is none.
template <class T>
T* FindPart(const engine::Component& widget, const std::string& name) {
  engine::SceneObject* part = engine::Extensions::FindObject(&widget.Owner(), name);
  T* component = part ? part->GetComponent<T>() : nullptr;
  // One check covers both cases: no object of that name, and an object without the component.
  if (!component) {
    engine::Log::Error("HUD: '" + widget.Owner().Name() + "' has no descendant '" + name + "' with a " +
                       engine::TypeName<T>() + ".");
  }
  return component;
}

// A toggle without its "Text" part is logged and left as it is; the caller goes on with the other
// toggles.
void ShowUsesLeft(const engine::Toggle& toggle, int count) {
  if (auto* text = FindPart<engine::Text>(toggle, "Text"))
    text->SetText(std::to_string(count));
}

void TintSide(const std::vector<engine::Ref<engine::SceneObject>>& icons,
              const engine::Ref<engine::Image>& mark, const std::optional<engine::Color>& colour) {
  if (!colour)
    return;
  for (const auto& icon : icons) {
    if (auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr)
      image->SetColor(*colour);
  }
  if (mark)
    mark->SetColor(*colour);
}

// Lights the first ballsLeft icons and turns the rest off: with four icons and two balls left,
// icons 0 and 1 are on, 2 and 3 off. Zero turns all of them off, and a count above the number of
// icons turns all of them on.
void ShowIcons(const std::vector<engine::Ref<engine::SceneObject>>& icons, int ballsLeft) {
  for (std::size_t i = 0; i < icons.size(); ++i)
    icons[i]->SetActive(static_cast<int>(i) < ballsLeft);
}

}  // namespace

HUD* HUD::Instance() {
  return engine::InstanceSlot<HUD>::Get();
}

const std::string& HUD::NameMe() {
  return nameMe_;
}

// The static name is stored first and shown only if a HUD exists. A name set before the scene has
// one is picked up by RefreshPlayerText in Start.
void HUD::SetNameMe(std::string name) {
  nameMe_ = std::move(name);
  if (HUD* hud = Instance())
    hud->RefreshPlayerText();
}

const std::string& HUD::NameEnemy() {
  return nameEnemy_;
}

void HUD::SetNameEnemy(std::string name) {
  nameEnemy_ = std::move(name);
  if (HUD* hud = Instance())
    hud->RefreshPlayerText();
}

std::optional<bool> HUD::Shown() {
  return shown_;
}

void HUD::ResetForTesting() {
  engine::InstanceSlot<HUD>::Reset();
  shown_.reset();
  nameMe_.clear();
  nameEnemy_.clear();
  cancel_.reset();
}

// The instance and the home positions are known from the moment the HUD wakes, so that the
// scene's other components can already use it in their own Start.
void HUD::Awake() {
  engine::InstanceSlot<HUD>::Publish(*this);
  shown_.reset();
  CaptureHomePositions();
}

void HUD::Start() {
  toggle2DAim->SetIsOnWithoutNotify(!Settings::Data().Aim3DEnabled);
  sliderProgressMe->SetMaxValue(static_cast<float>(Referee::WinScore));
  sliderProgressEnemy->SetMaxValue(static_cast<float>(Referee::WinScore));
  RefreshPlayerText();
  RefreshScore();
  RefreshPerks(false);
  RefreshSideColours();
  SubscribeToReferee();
}

void HUD::OnDestroy() {
  UnsubscribeFromReferee();
}

void HUD::CaptureHomePositions() {
  panelMePosition_ = panelMe->AnchoredPosition3D();
  panelEnemyPosition_ = panelEnemy->AnchoredPosition3D();
  panelBallsMePosition_ = panelBallsMe->AnchoredPosition3D();
  panelBallsEnemyPosition_ = panelBallsEnemy->AnchoredPosition3D();
  panelScoreCurrentMePosition_ = panelScoreCurrentMe->AnchoredPosition3D();
  panelScoreCurrentEnemyPosition_ = panelScoreCurrentEnemy->AnchoredPosition3D();
  playButtonsPosition_ = playButtons->AnchoredPosition3D();
  if (panelPerks)
    panelPerksPosition_ = panelPerks->AnchoredPosition3D();
}

void HUD::SubscribeToReferee() {
  Referee* referee = Referee::Instance();
  if (!referee)
    return;
  referee_ = engine::Ref<Referee>(referee);
  refreshScoreConnection_ = referee->RefreshScore.Connect(this, &HUD::RefreshScore);
  refreshBallsLeftConnection_ = referee->RefreshBallsLeft.Connect(this, &HUD::RefreshBallsLeft);
}

// Uses the referee remembered at subscription rather than Referee::Instance(), since the
// connection numbers belong to that object's signals. If nothing was connected, referee_ is empty
// and only the resets run.
void HUD::UnsubscribeFromReferee() {
  if (Referee* referee = referee_.Get()) {
    referee->RefreshScore.Disconnect(refreshScoreConnection_);
    referee->RefreshBallsLeft.Disconnect(refreshBallsLeftConnection_);
  }
  referee_.Reset();
  refreshScoreConnection_ = 0;
  refreshBallsLeftConnection_ = 0;
}

void HUD::Show(bool endOfRound) {
  if (windowCamera)
    windowCamera->Owner().SetActive(!endOfRound);
  SetActive(panelBallsMe, !endOfRound);
  SetActive(panelBallsEnemy, !endOfRound);
  SetActive(playButtons, !endOfRound);
  if (panelPerks)
    SetActive(panelPerks, !endOfRound);
  SetActive(panelMe, true);
  SetActive(panelEnemy, true);
  if (endOfRound) {
    sliderProgressMe->Owner().SetActive(false);
    sliderProgressEnemy->Owner().SetActive(false);
  }
  RefreshPlayerText();
}

void HUD::Hide() {
  if (windowCamera)
    windowCamera->Owner().SetActive(false);
  SetActive(panelMe, false);
  SetActive(panelEnemy, false);
  SetActive(panelBallsMe, false);
  SetActive(panelBallsEnemy, false);
  SetActive(playButtons, false);
  if (panelPerks)
    SetActive(panelPerks, false);
}

void HUD::Play() {
  Show(false);
  if (shown_ == false)
    return;
  RenewCancel();
  SlideCameraWindow(WindowInPlay());
  SlideToPlayLayout();
  const Ball* last = Ball::Last();
  ShowThrowKindAndPerkToggles(!(last && last->IsLittleBall()));
  buttonThrow->SetInteractable(true);
  shown_ = false;
}

void HUD::Spectate(bool endOfRound) {
  RefreshPlayerText();
  Show(endOfRound);
  if (endOfRound) {
    // The slides still running go on, and the layout state stays: the scene is reloaded for the
    // next round.
    SlideNamePanelsToTheMiddle();
    AnnounceScoreSoon();
    return;
  }
  if (shown_ == true)
    return;
  RenewCancel();
  SlideCameraWindow(WindowSpectating());
  SlideToSpectatorLayout();
  // Still visible while it slides away, but it no longer reacts.
  buttonThrow->SetInteractable(false);
  shown_ = true;
}

void HUD::MovePanel(engine::RectTransform& panel, glm::vec3 position, float byx, float byy) {
  StartRoutine(engine::Movement::Move(engine::Ref<engine::SceneObject>(panel.Owner()),
                                      position + glm::vec3(byx, byy, 0.0f), kSlideSeconds, 0.0f, cancel_,
                                      nullptr, true));
}

void HUD::RenewCancel() {
  if (cancel_)
    cancel_->SetCancel(true);
  // A fresh event is needed because the old one stays set, and slides started with it would count
  // as cancelled.
  cancel_ = std::make_shared<engine::Movement::CancelEvent>();
}

void HUD::SlideCameraWindow(const engine::Rect& viewport) {
  if (!windowCamera)
    return;
  StartRoutine(engine::Movement::Move(windowCamera, viewport, kSlideSeconds, 0.0f, cancel_));
}

void HUD::SlideToPlayLayout() {
  MovePanel(*panelMe, panelMePosition_, kPanelMeInPlay.x, kPanelMeInPlay.y);
  MovePanel(*panelEnemy, panelEnemyPosition_, kPanelEnemyInPlay.x, kPanelEnemyInPlay.y);
  MovePanel(*panelBallsMe, panelBallsMePosition_, kPanelBallsMeInPlay.x, kPanelBallsMeInPlay.y);
  MovePanel(*panelBallsEnemy, panelBallsEnemyPosition_, kPanelBallsEnemyInPlay.x, kPanelBallsEnemyInPlay.y);
  MovePanel(*panelScoreCurrentMe, panelScoreCurrentMePosition_, kPanelScoreCurrentInPlay.x,
            kPanelScoreCurrentInPlay.y);
  MovePanel(*panelScoreCurrentEnemy, panelScoreCurrentEnemyPosition_, kPanelScoreCurrentInPlay.x,
            kPanelScoreCurrentInPlay.y);
  MovePanel(*playButtons, playButtonsPosition_, 0.0f, 0.0f);
  if (panelPerks)
    MovePanel(*panelPerks, panelPerksPosition_, 0.0f, 0.0f);
}

void HUD::SlideToSpectatorLayout() {
  MovePanel(*panelMe, panelMePosition_, 0.0f, 0.0f);
  MovePanel(*panelEnemy, panelEnemyPosition_, 0.0f, 0.0f);
  MovePanel(*panelBallsMe, panelBallsMePosition_, 0.0f, 0.0f);
  MovePanel(*panelBallsEnemy, panelBallsEnemyPosition_, 0.0f, 0.0f);
  MovePanel(*panelScoreCurrentMe, panelScoreCurrentMePosition_, 0.0f, 0.0f);
  MovePanel(*panelScoreCurrentEnemy, panelScoreCurrentEnemyPosition_, 0.0f, 0.0f);
  MovePanel(*playButtons, playButtonsPosition_, kPlayButtonsAway, 0.0f);
  if (panelPerks)
    MovePanel(*panelPerks, panelPerksPosition_, kPanelPerksAway, 0.0f);
}

engine::Rect HUD::WindowInPlay() const {
  const engine::Canvas* canvas = playButtons->RootCanvas();
  if (!canvas)
    return {1.0f - kWindowHeight, kWindowHeight, kWindowHeight, kWindowHeight};
  const glm::vec2 screen = canvas->ScreenSize();
  const float gap = kWindowGap * canvas->ComputedScaleFactor();
  // Above the play buttons (wherever they are sideways, their height is that of the play layout).
  const engine::Rect buttons = playButtons->ScreenRect();
  const float bottom = buttons.y + buttons.height + gap;
  // Below the top bar and the reward button, which share the top of the screen.
  float top = screen.y - gap;
  for (const engine::RectTransform* above :
       {panelEnemy.Get(),
        buttonReward ? buttonReward->Owner().GetComponent<engine::RectTransform>() : nullptr}) {
    if (above)
      top = std::min(top, above->ScreenRect().y - gap);
  }
  const float height = std::clamp(top - bottom, 0.0f, kWindowHeight * screen.y);
  const float width = std::min(height * kWindowAspect, screen.x / 3.0f);
  return {(screen.x - gap - width) / screen.x, bottom / screen.y, width / screen.x, height / screen.y};
}

engine::Rect HUD::WindowSpectating() const {
  const engine::Rect inPlay = WindowInPlay();
  return {1.0f, 1.0f, inPlay.width, inPlay.height};
}

// The name panels are pinned to the top corners of their parent and slide down to the
// vertical middle, meeting at the horizontal centre with the local player's on the left.
void HUD::SlideNamePanelsToTheMiddle() {
  SetActive(panelScoreCurrentMe, false);
  SetActive(panelScoreCurrentEnemy, false);

  engine::RectTransform& me = *panelMe;
  engine::RectTransform& enemy = *panelEnemy;
  // Sizes are read before the anchors are rewritten and then put back through the size deltas, so
  // re-pinning does not resize the panels.
  const float height = me.Size().y;
  const float meWidth = me.Size().x;
  const float enemyWidth = enemy.Size().x;
  // Both panels get a top-right pivot, so a position names the right edge. The local player's
  // panel therefore needs x = meWidth to have its left edge in the left corner, while the
  // opponent's needs 0.
  me.SetPivot({1.0f, 1.0f});
  me.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  me.SetAnchoredPosition({meWidth, 0.0f});
  me.SetSizeDelta({meWidth, height});
  enemy.SetPivot({1.0f, 1.0f});
  enemy.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  enemy.SetAnchoredPosition({0.0f, 0.0f});
  enemy.SetSizeDelta({enemyWidth, height});

  // The canvas the panels are drawn on; any canvas of the scene when they are on none.
  const engine::Canvas* canvas = me.RootCanvas();
  if (!canvas)
    canvas = World().FindObjectOfType<engine::Canvas>();
  if (!canvas) {
    engine::Log::Warning("HUD: no canvas, so the name panels stay in their corners at the end of the round.");
    return;
  }
  const glm::vec2 screen = canvas->Size();
  // On a 1280 x 720 canvas with 360 x 88 panels this gives 640 - 360 = 280, and down is -(360 -
  // 44) = -316. The left panel's right edge moves from 360 to 640, and the right panel's left edge
  // from 920 to 640. Both use the local panel's width and height, so they meet exactly only when
  // the two sizes are equal.
  const float towardCentre = screen.x / 2.0f - meWidth;
  const float down = -(screen.y / 2.0f - height / 2.0f);
  MovePanel(me, me.AnchoredPosition3D(), towardCentre, down);
  MovePanel(enemy, enemy.AnchoredPosition3D(), -towardCentre, down);
}

void HUD::AnnounceScoreSoon() {
  // Both instances are looked up when the delay ends, not when it starts, so the scores are those
  // of that moment and nothing plays if either object is gone.
  StartRoutine(engine::Delay::Make(kAnnounceScoreDelay, [] {
    AudioManager* audio = AudioManager::Instance();
    const Referee* referee = Referee::Instance();
    if (audio && referee)
      audio->PlayScore(referee->ScoreMe(), referee->ScoreEnemy());
  }));
}

void HUD::ShowThrowKindAndPerkToggles(bool visible) {
  // Iterates over addresses to avoid copying the Refs. The 2D-aim toggle is not in the list and
  // stays visible.
  for (const auto* toggle : {&toggleFocusAim, &toggleSteadyAim, &toggleBackSpin, &toggleToss, &toggleLob}) {
    (*toggle)->Owner().SetActive(visible);
  }
}

void HUD::RefreshPlayerText() {
  nameTextEnemy->SetText(nameEnemy_);
  nameTextMe->SetText(nameMe_);
}

void HUD::RefreshScore() {
  const Referee* referee = Referee::Instance();
  // Without a referee both sides show 0.
  const int scoreMe = referee ? referee->ScoreMe() : 0;
  const int scoreEnemy = referee ? referee->ScoreEnemy() : 0;
  scoreTextMe->SetText(std::to_string(scoreMe));
  scoreTextEnemy->SetText(std::to_string(scoreEnemy));
  sliderProgressMe->SetValue(static_cast<float>(scoreMe));
  sliderProgressEnemy->SetValue(static_cast<float>(scoreEnemy));
  // A slider without its parts stops the refresh at the step that needs them.
  if (!ShowProgressText(*sliderProgressMe, scoreMe) || !ShowProgressText(*sliderProgressEnemy, scoreEnemy))
    return;
  if (!ShowProgressFill(*sliderProgressMe, scoreMe))
    return;
  ShowProgressFill(*sliderProgressEnemy, scoreEnemy);
}

bool HUD::ShowProgressText(const engine::Slider& slider, int score) {
  auto* text = FindPart<engine::Text>(slider, "Text");
  if (!text)
    return false;
  text->SetText(std::to_string(score) + "/" + std::to_string(Referee::WinScore));
  return true;
}

bool HUD::ShowProgressFill(const engine::Slider& slider, int score) {
  auto* fill = FindPart<engine::Image>(slider, "Fill");
  if (!fill)
    return false;
  // Both operands are converted first, as integer division would give 0 for every score below the
  // winning one. Halfway there, the colour is about 50, 178, 50 of 255, with alpha unchanged.
  const float progress = static_cast<float>(score) / static_cast<float>(Referee::WinScore);
  fill->SetColor(engine::Color::Lerp(kProgressEmpty, kProgressFull, progress));
  return true;
}

// A side with no provisional points has its panel hidden, though its text is still updated.
void HUD::RefreshCurrentScore(int scoreCurrentMe, int scoreCurrentEnemy) {
  SetActive(panelScoreCurrentMe, scoreCurrentMe > 0);
  SetActive(panelScoreCurrentEnemy, scoreCurrentEnemy > 0);
  scoreCurrentTextMe->SetText(std::to_string(scoreCurrentMe));
  scoreCurrentTextEnemy->SetText(std::to_string(scoreCurrentEnemy));
}

void HUD::RefreshBallsLeft() {
  const Referee* referee = Referee::Instance();
  ShowIcons(ballsLeftMe, referee ? referee->BallsLeftMe() : 0);
  ShowIcons(ballsLeftEnemy, referee ? referee->BallsLeftEnemy() : 0);
  RefreshSideColours();
}

// The sets are chosen while the intro runs, after this HUD started: the colours are taken again
// whenever the balls left change, which is at every throw.
void HUD::RefreshSideColours() {
  const BallOwner me = LocalPlayerRole::LocalSide();
  const BallOwner enemy = me == BallOwner::Server ? BallOwner::Client : BallOwner::Server;
  TintSide(ballsLeftMe, colourMe, SideColour::Of(me, true));
  TintSide(ballsLeftEnemy, colourEnemy, SideColour::Of(enemy, false));
}

// Focus and steady have separate counters for lob and toss, while backspin has one. HudBuilder
// connects this to the lob toggle, so it also runs when the player changes the throw kind.
void HUD::RefreshPerks(bool lobThrow) {
  const int focus =
      lobThrow ? BallCharacteristics::FocusLobAimLeft() : BallCharacteristics::FocusTossAimLeft();
  const int steady =
      lobThrow ? BallCharacteristics::SteadyLobAimLeft() : BallCharacteristics::SteadyTossAimLeft();
  const int backSpin = BallCharacteristics::BackSpinLeft();
  ShowUsesLeft(*toggleFocusAim, focus);
  ShowUsesLeft(*toggleSteadyAim, steady);
  ShowUsesLeft(*toggleBackSpin, backSpin);
  toggleFocusAim->SetInteractable(focus > 0);
  toggleSteadyAim->SetInteractable(steady > 0);
  // The backspin count is shown for a toss too, but the toggle can be pressed only for a lob: with
  // 3 left and a toss chosen it reads "3" and stays disabled.
  toggleBackSpin->SetInteractable(lobThrow && backSpin > 0);
  // Clearing the toggles keeps a perk picked for one throw kind from carrying over to the other.
  toggleFocusAim->SetIsOn(false);
  toggleSteadyAim->SetIsOn(false);
  toggleBackSpin->SetIsOn(false);
}

void HUD::Enable2DAim(bool enable) {
  // The setting is stored as the opposite of the toggle, the same inversion Start applies when it
  // reads it.
  Settings::Data().Aim3DEnabled = !enable;
}

// Changes only whether the toggle reacts; its value and the stored setting stay as they are.
void HUD::Enable2DAimToggle(bool enable) {
  toggle2DAim->SetInteractable(enable);
}

}  // namespace bocce
