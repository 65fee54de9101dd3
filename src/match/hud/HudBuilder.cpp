#include "match/hud/HudBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiBuilder.h"
#include "match/Referee.h"
#include "match/hud/AimHint.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/CameraWindowFrame.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
#include "match/hud/HudIcons.h"
#include "services/GameTheme.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::TextAnchor;
using engine::UiBuilder;
using Box = UiBuilder::Box;

// Semi-opaque dark backings with white text read well over a sunny court and a night court.
constexpr Color kBacking{0.04f, 0.06f, 0.09f, 0.62f};
constexpr Color kToggleBoxColor{0.16f, 0.18f, 0.22f, 0.92f};
constexpr Color kCheck{0.25f, 0.6f, 1.0f, 1.0f};
constexpr Color kLabel = Color::White();
constexpr Color kThrow{0.13f, 0.58f, 0.27f, 0.95f};
constexpr Color kReward{0.98f, 0.76f, 0.18f, 1.0f};
constexpr Color kRewardLabel{0.16f, 0.1f, 0.0f, 1.0f};
constexpr Color kProgressTrack{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kScoreCurrent{1.0f, 0.86f, 0.3f, 1.0f};
constexpr Color kBallMe{0.35f, 0.82f, 1.0f, 1.0f};
constexpr Color kBallEnemy{1.0f, 0.5f, 0.38f, 1.0f};

// Canvas units, laid out for a phone in landscape that the UI scale may shrink to 853x480 units
// (1280x720 at 150 %) or 942x435 (2340x1080 at 150 %). Every control is at least 88 units on
// each side: 48 dp on a 1280x720 phone at 100 % are 85 px, which are 85 units there.
constexpr float kTouch = 88.0f;
constexpr float kMargin = 12.0f;
constexpr float kGap = 8.0f;

constexpr int kLabelFont = 22;
constexpr int kScoreFont = 44;
constexpr int kScoreCurrentFont = 28;
constexpr int kUsesLeftFont = 26;
constexpr int kThrowFont = 30;
constexpr int kNameFont = 22;

// The top bar in the top centre: the local player's half left of the aiming countdown, the
// opponent's right of it, each with the side's colour at its outer end, the name over the balls
// left, a thin progress bar along the bottom and the total score at the inner end. The round's
// provisional score hangs below the score while a side has points. It covers the sky above the
// court's far end, not the court.
constexpr glm::vec2 kSideSize{230.0f, 64.0f};
constexpr float kCountGap = 64.0f;
constexpr float kBarTop = -8.0f;
constexpr float kColourWidth = 6.0f;
constexpr float kNameInset = 14.0f;
constexpr glm::vec2 kNameSize{150.0f, 30.0f};
constexpr glm::vec2 kProgressSize{150.0f, 6.0f};
constexpr glm::vec2 kScoreSize{56.0f, 60.0f};
constexpr float kBallsTop = kBarTop - 36.0f;
constexpr float kBallIcon = 14.0f;
constexpr float kBallIconStep = 20.0f;
constexpr glm::vec2 kScoreCurrentSize{56.0f, 40.0f};
constexpr float kScoreCurrentTop = kBarTop - kSideSize.y - 6.0f;

// The right thumb's corner: the throw button at the bottom right with the 2D-aim switch beside
// it, the toss and the lob above. Narrower than the 500 units it slides away by.
constexpr glm::vec2 kPlayButtonsSize{360.0f, 196.0f};
constexpr glm::vec2 kThrowSize{252.0f, 96.0f};
constexpr glm::vec2 k2DAimSize{96.0f, 96.0f};
constexpr glm::vec2 kThrowKindSize{176.0f, kTouch};
constexpr float kThrowKindRow = 108.0f;

// The left thumb's corner: the perks in a row above the 2D aim's widget (16..216 from the
// bottom); the row slides 500 units to the left, out of the screen, while the player watches.
constexpr glm::vec2 kPerksPosition{16.0f, 226.0f};
constexpr glm::vec2 kPerkSize{128.0f, kTouch};
constexpr glm::vec2 kPerksSize{3.0f * kPerkSize.x + 2.0f * kGap, kPerkSize.y};
constexpr float kPerkBox = 44.0f;
constexpr int kPerkFont = 22;

// The pause button in the top-left corner opens a panel below it with restart, exit and the
// music switch; the reward button (shown only while a reward is offered) in the top-right one.
constexpr glm::vec2 kPauseSize{kTouch, kTouch};
constexpr glm::vec2 kPauseItemSize{240.0f, kTouch};
constexpr glm::vec2 kPausePanelSize{kPauseItemSize.x + 2.0f * kMargin,
                                    3.0f * kTouch + 2.0f * kGap + 2.0f * kMargin};
constexpr glm::vec2 kRewardSize{140.0f, kTouch};
constexpr int kPauseFont = 30;

// Before the match: the ball-set button below the pause button, its list from below the button
// down to the bottom margin whatever the canvas's height (it scrolls; left of the intro's
// countdown), the skip-intro button at the bottom centre.
constexpr glm::vec2 kSelectBallButtonPosition{kMargin, -(8.0f + kTouch + kGap)};
constexpr glm::vec2 kSelectBallButtonSize{300.0f, kTouch};
constexpr float kSelectBallPanelTop = 8.0f + 2.0f * (kTouch + kGap);
// The list reaches from the left margin to the intro's countdown (120 units either side of the
// middle), with a gap.
constexpr float kSelectBallPanelGap = 128.0f;
constexpr glm::vec2 kSkipIntroPosition{0.0f, 16.0f};
constexpr glm::vec2 kSkipIntroSize{240.0f, kTouch};

// The first aim of each kind: one line under the top bar, in the sky above the court's far end.
constexpr glm::vec2 kAimHintPosition{0.0f, kBarTop - kSideSize.y - 20.0f};
constexpr glm::vec2 kAimHintSize{520.0f, 40.0f};
constexpr int kAimHintFont = 22;
constexpr Color kAimHintShade{0.0f, 0.0f, 0.0f, 0.55f};

// Toggles: a square box, smaller than the toggle's height, then the label, on a backing that
// makes the whole toggle one touch area.
constexpr float kToggleBoxSide = 44.0f;
constexpr float kToggleBoxInset = 10.0f;
constexpr float kToggleLabelGap = 8.0f;
constexpr int kToggleFont = 22;
constexpr int kSkipIntroFont = 22;
constexpr Color kToggleBacking{0.04f, 0.06f, 0.09f, 0.45f};

// A white disc with a soft edge, tinted by the image colour; one for the whole process.
engine::TextureHandle BallIconTexture() {
  static const engine::TextureHandle disc = [] {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize, "HudBallIcon");
    const float centre = (kSize - 1) / 2.0f;
    const float radius = kSize / 2.0f - 1.0f;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
        texture->SetPixel(x, y, Color{1.0f, 1.0f, 1.0f, std::clamp(radius - distance, 0.0f, 1.0f)});
      }
    }
    texture->SetWrap(engine::Texture::WrapMode::Clamp);
    return texture;
  }();
  return disc;
}

engine::Text& TextPart(const SceneObject& control, const std::string& path) {
  return *control.FindChild(path)->GetComponent<engine::Text>();
}

engine::Image& ImagePart(const SceneObject& control, const std::string& path) {
  return *control.FindChild(path)->GetComponent<engine::Image>();
}

void Localize(engine::Text& text, std::string key) {
  text.Owner().AddComponent<Localization>().SetKey(std::move(key));
}

engine::Text& MakeText(SceneObject& parent, std::string name, const Box& box, std::string text, int fontSize,
                       TextAnchor alignment, const Color& color) {
  engine::Text& t =
      UiBuilder::CreateText(parent, std::move(name), box, std::move(text), fontSize, alignment, color);
  t.SetRaycastTarget(false);
  return t;
}

engine::Button& MakeButton(SceneObject& parent, std::string name, const Box& box, std::string label,
                           const Color& color, const Color& labelColor, int fontSize) {
  engine::Button& button = UiBuilder::CreateButton(parent, std::move(name), box, std::move(label), fontSize);
  button.Owner().GetComponent<engine::Image>()->SetColor(color);
  TextPart(button.Owner(), "Text").SetColor(labelColor);
  return button;
}

engine::Toggle& MakeToggle(SceneObject& parent, std::string name, const Box& box, std::string label,
                           bool isOn) {
  engine::Toggle& toggle =
      UiBuilder::CreateToggle(parent, std::move(name), box, std::move(label), isOn, kToggleFont);
  toggle.Owner().AddComponent<engine::Image>().SetColor(kToggleBacking);
  engine::Image& background = ImagePart(toggle.Owner(), "Background");
  background.SetColor(kToggleBoxColor);
  engine::RectTransform& square = *background.GetRectTransform();
  square.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  square.SetPivot({0.0f, 0.5f});
  square.SetAnchoredPosition({kToggleBoxInset, 0.0f});
  square.SetSizeDelta({kToggleBoxSide, kToggleBoxSide});
  ImagePart(toggle.Owner(), "Background/Checkmark").SetColor(kCheck);
  engine::Text& text = TextPart(toggle.Owner(), "Label");
  text.SetColor(kLabel);
  text.GetRectTransform()->SetOffsetMin({kToggleBoxInset + kToggleBoxSide + kToggleLabelGap, 0.0f});
  return toggle;
}

// A perk toggle: its box at the top shows the uses left (a child "Text"), its name below.
engine::Toggle& MakePerkToggle(SceneObject& parent, std::string name, const Box& box, std::string label,
                               std::string labelKey) {
  engine::Toggle& toggle = MakeToggle(parent, std::move(name), box, std::move(label), false);
  engine::RectTransform& square = *ImagePart(toggle.Owner(), "Background").GetRectTransform();
  square.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  square.SetPivot({0.5f, 1.0f});
  square.SetAnchoredPosition({0.0f, -6.0f});
  square.SetSizeDelta({kPerkBox, kPerkBox});
  engine::Text& text = TextPart(toggle.Owner(), "Label");
  text.SetFontSize(kPerkFont);
  text.SetAlignment(TextAnchor::MiddleCenter);
  engine::RectTransform& labelRect = *text.GetRectTransform();
  labelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  labelRect.SetPivot({0.5f, 0.0f});
  labelRect.SetAnchoredPosition({0.0f, 4.0f});
  labelRect.SetSizeDelta({-8.0f, 30.0f});
  Localize(text, std::move(labelKey));
  MakeText(*toggle.Owner().FindChild("Background"), "Text", Box::Fill(), "0", kUsesLeftFont,
           TextAnchor::MiddleCenter, kLabel);
  return toggle;
}

// Display only: no handle, not pressable, a thin bar; its "Text" (the score out of the winning
// score, which the big number beside it already tells) is kept for the HUD to fill but not shown.
engine::Slider& MakeProgressSlider(SceneObject& parent, std::string name, const Box& box, bool fromTheRight) {
  engine::Slider& slider = UiBuilder::CreateSlider(parent, std::move(name), box, 0.0f,
                                                   static_cast<float>(Referee::WinScore), 0.0f);
  slider.SetWholeNumbers(true);
  slider.SetInteractable(false);
  if (fromTheRight)
    slider.SetDirection(engine::Slider::Direction::RightToLeft);
  ImagePart(slider.Owner(), "Background").SetColor(kProgressTrack);
  slider.Owner().FindChild("Handle Slide Area")->SetActive(false);
  engine::Text& text = MakeText(slider.Owner(), "Text", Box::Fill(), "0/" + std::to_string(Referee::WinScore),
                                kLabelFont, TextAnchor::MiddleCenter, kLabel);
  text.Owner().SetActive(false);
  return slider;
}

// One player's half of the top bar, mirrored for the opponent: left of the countdown's gap for
// the local player, right of it for the opponent, with the score at the inner end.
void BuildSide(HUD& hud, SceneObject& root, bool me) {
  const std::string side = me ? "Me" : "Enemy";
  const float outer = me ? 0.0f : 1.0f;
  const float inward = me ? 1.0f : -1.0f;
  const glm::vec2 pivot{me ? 1.0f : 0.0f, 1.0f};
  const float gapEdge = -inward * kCountGap / 2.0f;

  engine::Image& panel = UiBuilder::CreatePanel(
      root, "Panel" + side, Box{{0.5f, 1.0f}, {0.5f, 1.0f}, pivot, {gapEdge, kBarTop}, kSideSize}, kBacking);
  SceneObject& panelObject = panel.Owner();
  engine::Image& colour = UiBuilder::CreatePanel(
      panelObject, "Colour" + side,
      Box{{outer, 0.0f}, {outer, 1.0f}, {outer, 0.5f}, {0.0f, 0.0f}, {kColourWidth, 0.0f}},
      me ? kBallMe : kBallEnemy);
  colour.SetRaycastTarget(false);
  engine::Text& name = MakeText(panelObject, "NameText" + side,
                                Box::At({outer, 1.0f}, {inward * kNameInset, -2.0f}, kNameSize), "",
                                kNameFont, me ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, kLabel);
  name.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
  engine::Slider& progress =
      MakeProgressSlider(panelObject, "SliderProgress" + side,
                         Box::At({outer, 0.0f}, {inward * kNameInset, 4.0f}, kProgressSize), !me);
  engine::Text& score = MakeText(panelObject, "ScoreText" + side,
                                 Box::At({1.0f - outer, 0.5f}, {-inward * 6.0f, 0.0f}, kScoreSize), "0",
                                 kScoreFont, TextAnchor::MiddleCenter, kLabel);

  // The balls left under the name; no backing of their own, the bar is theirs.
  const float panelOuterX = gapEdge - inward * kSideSize.x;
  engine::Image& balls =
      UiBuilder::CreatePanel(root, "PanelBalls" + side,
                             Box{{0.5f, 1.0f},
                                 {0.5f, 1.0f},
                                 {outer, 1.0f},
                                 {panelOuterX + inward * kNameInset, kBallsTop},
                                 {kBallIconStep * Referee::BallsPerPlayer, kBallIcon + 4.0f}},
                             Color{0.0f, 0.0f, 0.0f, 0.0f});
  balls.SetRaycastTarget(false);
  std::vector<engine::Ref<SceneObject>> icons;
  for (int i = 0; i < Referee::BallsPerPlayer; ++i) {
    const float x = inward * (static_cast<float>(i) * kBallIconStep);
    engine::Image& icon = UiBuilder::CreatePanel(balls.Owner(), "Ball" + side + std::to_string(i),
                                                 Box::At({outer, 0.5f}, {x, 0.0f}, {kBallIcon, kBallIcon}),
                                                 me ? kBallMe : kBallEnemy);
    icon.SetTexture(BallIconTexture());
    icon.SetRaycastTarget(false);
    icons.emplace_back(icon.Owner());
  }

  const float scoreCentre = gapEdge - inward * (6.0f + kScoreSize.x / 2.0f);
  engine::Image& current = UiBuilder::CreatePanel(
      root, "PanelScoreCurrent" + side,
      Box{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {scoreCentre, kScoreCurrentTop}, kScoreCurrentSize},
      kBacking);
  engine::Text& currentText = MakeText(current.Owner(), "ScoreCurrentText" + side, Box::Fill(), "0",
                                       kScoreCurrentFont, TextAnchor::MiddleCenter, kScoreCurrent);
  current.Owner().SetActive(false);

  (me ? hud.panelMe : hud.panelEnemy) = panel.GetRectTransform();
  (me ? hud.colourMe : hud.colourEnemy) = &colour;
  (me ? hud.nameTextMe : hud.nameTextEnemy) = &name;
  (me ? hud.sliderProgressMe : hud.sliderProgressEnemy) = &progress;
  (me ? hud.scoreTextMe : hud.scoreTextEnemy) = &score;
  (me ? hud.panelBallsMe : hud.panelBallsEnemy) = balls.GetRectTransform();
  (me ? hud.ballsLeftMe : hud.ballsLeftEnemy) = std::move(icons);
  (me ? hud.panelScoreCurrentMe : hud.panelScoreCurrentEnemy) = current.GetRectTransform();
  (me ? hud.scoreCurrentTextMe : hud.scoreCurrentTextEnemy) = &currentText;
}

// Bottom row: the 2D-aim switch and the throw button; above them the throw's kind.
void BuildPlayButtons(HUD& hud, SceneObject& root) {
  engine::Image& panel = UiBuilder::CreatePanel(root, "PlayButtons",
                                                Box::At({1.0f, 0.0f}, {-kMargin, kMargin}, kPlayButtonsSize),
                                                Color{0.0f, 0.0f, 0.0f, 0.0f});
  panel.SetRaycastTarget(false);
  SceneObject& buttons = panel.Owner();

  hud.buttonThrow = &MakeButton(buttons, "ButtonThrow", Box::At({1.0f, 0.0f}, {0.0f, 0.0f}, kThrowSize),
                                "Throw", kThrow, kLabel, kThrowFont);
  Localize(TextPart(hud.buttonThrow->Owner(), "Text"), "BocceScene_Throw");
  hud.toggle2DAim =
      &MakeToggle(buttons, "Toggle2DAim", Box::At({0.0f, 0.0f}, {0.0f, 0.0f}, k2DAimSize), "2D", false);

  auto& throwKind = buttons.AddComponent<engine::ToggleGroup>();
  engine::Toggle& toss = MakeToggle(
      buttons, "ToggleToss", Box::At({0.0f, 0.0f}, {0.0f, kThrowKindRow}, kThrowKindSize), "Toss", true);
  engine::Toggle& lob = MakeToggle(
      buttons, "ToggleLob", Box::At({1.0f, 0.0f}, {0.0f, kThrowKindRow}, kThrowKindSize), "Lob", false);
  Localize(TextPart(toss.Owner(), "Label"), "BocceScene_Toss");
  Localize(TextPart(lob.Owner(), "Label"), "BocceScene_Lob");
  toss.SetGroup(&throwKind);
  lob.SetGroup(&throwKind);
  hud.toggleToss = &toss;
  hud.toggleLob = &lob;
  hud.playButtons = panel.GetRectTransform();
}

void BuildPerks(HUD& hud, SceneObject& root) {
  SceneObject& perks =
      UiBuilder::CreateRect(root, "PlayPerks", Box::At({0.0f, 0.0f}, kPerksPosition, kPerksSize)).Owner();
  auto cell = [](int column) {
    return Box::At({0.0f, 0.0f}, {static_cast<float>(column) * (kPerkSize.x + kGap), 0.0f}, kPerkSize);
  };
  hud.toggleFocusAim = &MakePerkToggle(perks, "ToggleFocusAim", cell(0), "Focus", "BocceScene_PerkFocus");
  hud.toggleSteadyAim = &MakePerkToggle(perks, "ToggleSteadyAim", cell(1), "Steady", "BocceScene_PerkSteady");
  hud.toggleBackSpin = &MakePerkToggle(perks, "ToggleBackSpin", cell(2), "Spin", "BocceScene_PerkBackSpin");
  hud.panelPerks = perks.GetComponent<engine::RectTransform>();
}

// The pause button (its icon, from HudIcons, stands in for the word) and, closed, its panel: restart, exit
// (Escape presses it, through the match's shortcuts when the panel is closed) and the music switch. A press
// beside the open panel closes it.
void BuildPause(HUD& hud, SceneObject& root) {
  SceneObject& holder = UiBuilder::CreateRect(root, "DropDownPause", Box::Fill()).Owner();
  engine::Button& pause =
      MakeButton(holder, "ButtonPause", Box::At({0.0f, 1.0f}, {kMargin, kBarTop}, kPauseSize), "", kBacking,
                 kLabel, kPauseFont);
  engine::Image& panel = UiBuilder::CreatePanel(
      holder, "PanelPause", Box::At({0.0f, 1.0f}, {kMargin, kBarTop - kTouch - kGap}, kPausePanelSize),
      kBacking);
  SceneObject& items = panel.Owner();
  auto item = [](int row) {
    return Box::At({0.0f, 1.0f}, {kMargin, -kMargin - static_cast<float>(row) * (kTouch + kGap)},
                   kPauseItemSize);
  };
  hud.buttonRestart = &MakeButton(items, "ButtonRestart", item(0), "Restart", kBacking, kLabel, kLabelFont);
  Localize(TextPart(hud.buttonRestart->Owner(), "Text"), "BocceScene_Restart");
  hud.buttonExit = &MakeButton(items, "ButtonExit", item(1), "Exit", kBacking, kLabel, kLabelFont);
  Localize(TextPart(hud.buttonExit->Owner(), "Text"), "BocceScene_Exit");
  hud.buttonExit->Owner().AddComponent<engine::KeyboardBack>();
  // The toggle mutes: on is silent, so its label names the silence ("Mute"), not the music.
  engine::Toggle& music = MakeToggle(items, "ToggleMuteMusic", item(2), "Mute", false);
  Localize(TextPart(music.Owner(), "Label"), "BocceScene_MuteMusic");
  hud.toggleMuteMusic = &music;
  panel.Owner().SetLocalScale(glm::vec3(0.0f));
  panel.Owner().SetActive(false);

  auto& control = holder.AddComponent<DropDownControl>();
  control.button = &pause;
  control.dropDown = panel.GetRectTransform();
  control.hideOnClickBy = true;
  hud.buttonPause = &pause;
  hud.dropDownPause = &control;
}

ButtonReward& BuildReward(HUD& hud, SceneObject& root) {
  engine::Button& reward =
      MakeButton(root, "ButtonReward", Box::At({1.0f, 1.0f}, {-kMargin, kBarTop}, kRewardSize), "Reward",
                 kReward, kRewardLabel, kLabelFont);
  Localize(TextPart(reward.Owner(), "Text"), "BocceScene_Reward");
  hud.buttonReward = &reward;
  return reward.Owner().AddComponent<ButtonReward>();
}

void BuildSkipIntro(HUD& hud, SceneObject& root) {
  engine::Button& skip =
      MakeButton(root, "ButtonSkipIntro", Box::At({0.5f, 0.0f}, kSkipIntroPosition, kSkipIntroSize),
                 "Skip intro", kBacking, kLabel, kSkipIntroFont);
  Localize(TextPart(skip.Owner(), "Text"), "BocceScene_SkipIntro");
  skip.Owner().SetActive(false);
  hud.buttonSkipIntro = &skip;
}

// The button and the closed panel the ball-set list is put in; the panel clips the list to its
// rectangle and grows from its top-left corner, just below the button. Returns the panel.
SceneObject& BuildSelectBall(HUD& hud, SceneObject& root) {
  SceneObject& holder = UiBuilder::CreateRect(root, "DropDownSelectBall", Box::Fill()).Owner();
  engine::Button& button = MakeButton(holder, "ButtonSelectBall",
                                      Box::At({0.0f, 1.0f}, kSelectBallButtonPosition, kSelectBallButtonSize),
                                      "Choose your balls", kBacking, kLabel, kLabelFont);
  Localize(TextPart(button.Owner(), "Text"), "BocceScene_SelectPlayBall");
  engine::Image& panel =
      UiBuilder::CreatePanel(holder, HudBuilder::kSelectBallPanel,
                             Box{{0.0f, 0.0f},
                                 {0.5f, 1.0f},
                                 {0.0f, 1.0f},
                                 {kMargin, -kSelectBallPanelTop},
                                 {-(kMargin + kSelectBallPanelGap), -(kSelectBallPanelTop + kMargin)}},
                             kBacking);
  panel.Owner().AddComponent<engine::RectMask>();
  panel.Owner().SetLocalScale(glm::vec3(0.0f));
  panel.Owner().SetActive(false);

  auto& control = holder.AddComponent<DropDownControl>();
  control.button = &button;
  control.dropDown = panel.GetRectTransform();
  // A drag through the list that strays beyond the panel must not close it; the button does.
  control.hideOnClickBy = false;
  hud.dropDownSelectBall = &control;
  return panel.Owner();
}

// The one-line hint of the first aim of each kind (hidden until the hint says it is due).
AimHint& BuildAimHint(SceneObject& root) {
  engine::Image& shade = UiBuilder::CreatePanel(
      root, "AimHint", Box::At({0.5f, 1.0f}, kAimHintPosition, kAimHintSize), kAimHintShade);
  shade.SetRaycastTarget(false);
  engine::Text& text =
      MakeText(shade.Owner(), "Text", Box::Fill(), "", kAimHintFont, TextAnchor::MiddleCenter, kLabel);
  text.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
  auto& hint = root.AddComponent<AimHint>();
  hint.panel = &shade.Owner();
  hint.text = &text;
  shade.Owner().SetActive(false);
  return hint;
}

void Bind2DAim(HUD& hud) {
  hud.toggle2DAim->OnValueChanged().Connect(&hud, &HUD::Enable2DAim);
}

// The perk toggles offer the uses of the throw kind chosen now: the throw spends from that kind's
// counters, and backspin goes with a lob only. Without this they would show the kind of the last
// throw until the next one.
void BindPerksToThrowKind(HUD& hud) {
  hud.toggleLob->OnValueChanged().Connect(&hud, &HUD::RefreshPerks);
}

}  // namespace

HudBuilder::Built HudBuilder::Build(SceneObject& canvasObject, engine::Camera* windowCamera) {
  engine::Runtime& world = canvasObject.World();
  // The game's faces and icons, as every scene's canvas has them, also for a HUD built alone.
  GameTheme::Install();
  Built built{};
  {
    engine::Runtime::BuildScope scope(world);
    SceneObject& root = UiBuilder::CreateRect(canvasObject, "HUD", Box::Fill()).Owner();
    HUD& hud = root.AddComponent<HUD>();
    built.hud = &hud;
    hud.windowCamera = windowCamera;
    // Later children are drawn over earlier ones: the frame of the camera window first, the
    // drop-down's panel and the pause panel (which may open over it in the intro) last.
    CameraWindowFrame::Build(root, windowCamera);
    BuildSide(hud, root, true);
    BuildSide(hud, root, false);
    BuildPlayButtons(hud, root);
    BuildPerks(hud, root);
    built.buttonReward = &BuildReward(hud, root);
    BuildSkipIntro(hud, root);
    built.aimHint = &BuildAimHint(root);
    built.selectBallPanel = &BuildSelectBall(hud, root);
    BuildPause(hud, root);
    Bind2DAim(hud);
    BindPerksToThrowKind(hud);
    HudIcons::Apply(root);
  }
  world.Wake(built.hud->Owner());
  return built;
}

}  // namespace bocce
