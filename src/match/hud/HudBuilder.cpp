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
#include "match/hud/ButtonReward.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/HUD.h"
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

// Canvas units: labels at least 22, numbers at least 28.
constexpr int kLabelFont = 24;
constexpr int kScoreFont = 52;
constexpr int kProgressFont = 22;
constexpr int kScoreCurrentFont = 36;
constexpr int kUsesLeftFont = 28;
constexpr int kThrowFont = 30;

// Name panels sit flush in the top corners: that is where the end of a round pins them before
// they slide to the middle. In the play layout they slide 200 units outward: the name, in the
// outer 200 units, leaves the screen, and the inner end with the total score and the progress
// text stays. The progress bar grows from the inner end for the same reason.
constexpr glm::vec2 kNamePanelSize{360.0f, 88.0f};
constexpr float kPadding = 16.0f;
constexpr glm::vec2 kNameSize{176.0f, 40.0f};
constexpr int kNameFont = 26;
constexpr glm::vec2 kProgressSize{240.0f, 36.0f};
constexpr float kProgressTextInset = 8.0f;
constexpr glm::vec2 kScoreSize{84.0f, 80.0f};
// Below the inner half of the name panel, clear of it in the play layout as well.
constexpr float kBelowPanelX = 210.0f;
constexpr float kBallsTop = -94.0f;
constexpr glm::vec2 kBallsSize{150.0f, 40.0f};
constexpr float kBallIcon = 28.0f;
constexpr float kBallIconStep = 36.0f;
constexpr float kScoreCurrentTop = -140.0f;
constexpr glm::vec2 kScoreCurrentSize{100.0f, 56.0f};

// The play buttons stay below the camera window (the screen's lower 30 %, 216 units) and are
// narrower than the 500 units they slide away by.
constexpr glm::vec2 kPlayButtonsSize{480.0f, 204.0f};
constexpr float kPlayButtonsMargin = 8.0f;
constexpr glm::vec2 kPlayControl{148.0f, 60.0f};
constexpr float kPlayGap = 10.0f;
constexpr float kRowStep = 64.0f;
// The row of the throw's kind: the two throws' names are the longest labels ("Kotaljenje"), so
// they take from the width of "2D", which keeps a finger's width.
constexpr float kThrowKindWidth = 172.0f;
constexpr float k2DAimWidth = 3.0f * kPlayControl.x - 2.0f * kThrowKindWidth;

// The match's countdowns are shown in the top centre (the aiming one at x 570..710, down to
// y 112; the intro one at x 520..760, y 150..330), so the small match buttons stand in two rows
// on either side of them, between the name panels, and the ball-set choice opens at the left.
constexpr glm::vec2 kSmallButtonSize{150.0f, 60.0f};
constexpr float kSmallButtonX = 175.0f;
constexpr float kFirstRowY = -8.0f;
constexpr float kSecondRowY = -76.0f;

constexpr glm::vec2 kSelectBallButtonPosition{8.0f, -204.0f};
constexpr glm::vec2 kSelectBallButtonSize{300.0f, 64.0f};
constexpr glm::vec2 kSelectBallPanelPosition{0.0f, -276.0f};
constexpr glm::vec2 kSelectBallPanelSize{520.0f, 400.0f};
constexpr glm::vec2 kSkipIntroPosition{20.0f, 24.0f};
constexpr glm::vec2 kSkipIntroSize{240.0f, 64.0f};

// Toggles: a square box, smaller than the toggle's height, then the label.
constexpr float kToggleBoxSide = 48.0f;
constexpr float kToggleBoxInset = 6.0f;
constexpr float kToggleLabelGap = 8.0f;
constexpr int kToggleFont = 22;
constexpr int kSkipIntroFont = 22;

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

// Left (-1) or right (+1) of the countdowns, first or second row.
Box SmallButtonBox(float side, float rowY) {
  return Box::At({0.5f, 1.0f}, {side * kSmallButtonX, rowY}, kSmallButtonSize);
}

engine::Toggle& MakeToggle(SceneObject& parent, std::string name, const Box& box, std::string label,
                           bool isOn) {
  engine::Toggle& toggle =
      UiBuilder::CreateToggle(parent, std::move(name), box, std::move(label), isOn, kToggleFont);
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

// A perk toggle shows its uses left in its box, in a child "Text".
engine::Toggle& MakePerkToggle(SceneObject& parent, std::string name, const Box& box, std::string label,
                               std::string labelKey) {
  engine::Toggle& toggle = MakeToggle(parent, std::move(name), box, std::move(label), false);
  Localize(TextPart(toggle.Owner(), "Label"), std::move(labelKey));
  MakeText(*toggle.Owner().FindChild("Background"), "Text", Box::Fill(), "0", kUsesLeftFont,
           TextAnchor::MiddleCenter, kLabel);
  return toggle;
}

// Display only: no handle, not pressable; "Text" shows the score out of the winning score at
// the end the bar grows from.
engine::Slider& MakeProgressSlider(SceneObject& parent, std::string name, const Box& box, bool fromTheRight) {
  engine::Slider& slider = UiBuilder::CreateSlider(parent, std::move(name), box, 0.0f,
                                                   static_cast<float>(Referee::WinScore), 0.0f);
  slider.SetWholeNumbers(true);
  slider.SetInteractable(false);
  if (fromTheRight)
    slider.SetDirection(engine::Slider::Direction::RightToLeft);
  ImagePart(slider.Owner(), "Background").SetColor(kProgressTrack);
  slider.Owner().FindChild("Handle Slide Area")->SetActive(false);
  engine::Text& text =
      MakeText(slider.Owner(), "Text", Box::Fill(), "0/" + std::to_string(Referee::WinScore), kProgressFont,
               fromTheRight ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft, kLabel);
  text.GetRectTransform()->SetOffsetMin({kProgressTextInset, 0.0f});
  text.GetRectTransform()->SetOffsetMax({-kProgressTextInset, 0.0f});
  return slider;
}

// One player's side, mirrored for the opponent: pinned to the top-left corner for the local
// player and to the top-right one for the opponent, with the score at the inner end.
void BuildSide(HUD& hud, SceneObject& root, bool me) {
  const std::string side = me ? "Me" : "Enemy";
  const float corner = me ? 0.0f : 1.0f;
  const float inward = me ? 1.0f : -1.0f;

  engine::Image& panel = UiBuilder::CreatePanel(
      root, "Panel" + side, Box::At({corner, 1.0f}, {0.0f, 0.0f}, kNamePanelSize), kBacking);
  SceneObject& panelObject = panel.Owner();
  engine::Text& name =
      MakeText(panelObject, "NameText" + side, Box::At({corner, 1.0f}, {inward * kPadding, -6.0f}, kNameSize),
               "", kNameFont, me ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, kLabel);
  name.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
  engine::Slider& progress =
      MakeProgressSlider(panelObject, "SliderProgress" + side,
                         Box::At({corner, 0.0f}, {inward * kPadding, 6.0f}, kProgressSize), me);
  engine::Text& score = MakeText(panelObject, "ScoreText" + side,
                                 Box::At({1.0f - corner, 0.5f}, {-inward * 10.0f, 0.0f}, kScoreSize), "0",
                                 kScoreFont, TextAnchor::MiddleCenter, kLabel);

  engine::Image& balls = UiBuilder::CreatePanel(
      root, "PanelBalls" + side, Box::At({corner, 1.0f}, {inward * kBelowPanelX, kBallsTop}, kBallsSize),
      kBacking);
  std::vector<engine::Ref<SceneObject>> icons;
  for (int i = 0; i < Referee::BallsPerPlayer; ++i) {
    const float x = inward * (8.0f + static_cast<float>(i) * kBallIconStep);
    engine::Image& icon = UiBuilder::CreatePanel(balls.Owner(), "Ball" + side + std::to_string(i),
                                                 Box::At({corner, 0.5f}, {x, 0.0f}, {kBallIcon, kBallIcon}),
                                                 me ? kBallMe : kBallEnemy);
    icon.SetTexture(BallIconTexture());
    icon.SetRaycastTarget(false);
    icons.emplace_back(icon.Owner());
  }

  engine::Image& current = UiBuilder::CreatePanel(
      root, "PanelScoreCurrent" + side,
      Box::At({corner, 1.0f}, {inward * kBelowPanelX, kScoreCurrentTop}, kScoreCurrentSize), kBacking);
  engine::Text& currentText = MakeText(current.Owner(), "ScoreCurrentText" + side, Box::Fill(), "0",
                                       kScoreCurrentFont, TextAnchor::MiddleCenter, kScoreCurrent);
  current.Owner().SetActive(false);

  (me ? hud.panelMe : hud.panelEnemy) = panel.GetRectTransform();
  (me ? hud.nameTextMe : hud.nameTextEnemy) = &name;
  (me ? hud.sliderProgressMe : hud.sliderProgressEnemy) = &progress;
  (me ? hud.scoreTextMe : hud.scoreTextEnemy) = &score;
  (me ? hud.panelBallsMe : hud.panelBallsEnemy) = balls.GetRectTransform();
  (me ? hud.ballsLeftMe : hud.ballsLeftEnemy) = std::move(icons);
  (me ? hud.panelScoreCurrentMe : hud.panelScoreCurrentEnemy) = current.GetRectTransform();
  (me ? hud.scoreCurrentTextMe : hud.scoreCurrentTextEnemy) = &currentText;
}

// Three rows from the bottom: the throw button, the throw kind with the 2D-aim switch, the perks.
void BuildPlayButtons(HUD& hud, SceneObject& root) {
  engine::Image& panel = UiBuilder::CreatePanel(
      root, "PlayButtons", Box::At({1.0f, 0.0f}, {-kPlayButtonsMargin, kPlayButtonsMargin}, kPlayButtonsSize),
      kBacking);
  SceneObject& buttons = panel.Owner();
  const float inner = kPlayButtonsSize.x - 2.0f * kPlayButtonsMargin;
  auto cell = [](int column, int row) {
    return Box::At({0.0f, 0.0f},
                   {kPlayButtonsMargin + static_cast<float>(column) * (kPlayControl.x + kPlayGap),
                    kPlayButtonsMargin + static_cast<float>(row) * kRowStep},
                   kPlayControl);
  };

  hud.buttonThrow = &MakeButton(buttons, "ButtonThrow",
                                Box::At({0.5f, 0.0f}, {0.0f, kPlayButtonsMargin}, {inner, kPlayControl.y}),
                                "Throw", kThrow, kLabel, kThrowFont);
  Localize(TextPart(hud.buttonThrow->Owner(), "Text"), "BocceScene_Throw");

  auto& throwKind = buttons.AddComponent<engine::ToggleGroup>();
  auto throwKindCell = [](int column) {
    const float x = kPlayButtonsMargin + static_cast<float>(column) * (kThrowKindWidth + kPlayGap);
    const float width = column < 2 ? kThrowKindWidth : k2DAimWidth;
    return Box::At({0.0f, 0.0f}, {x, kPlayButtonsMargin + kRowStep}, {width, kPlayControl.y});
  };
  engine::Toggle& toss = MakeToggle(buttons, "ToggleToss", throwKindCell(0), "Toss", true);
  engine::Toggle& lob = MakeToggle(buttons, "ToggleLob", throwKindCell(1), "Lob", false);
  Localize(TextPart(toss.Owner(), "Label"), "BocceScene_Toss");
  Localize(TextPart(lob.Owner(), "Label"), "BocceScene_Lob");
  toss.SetGroup(&throwKind);
  lob.SetGroup(&throwKind);
  hud.toggleToss = &toss;
  hud.toggleLob = &lob;
  hud.toggle2DAim = &MakeToggle(buttons, "Toggle2DAim", throwKindCell(2), "2D", false);

  hud.toggleFocusAim =
      &MakePerkToggle(buttons, "ToggleFocusAim", cell(0, 2), "Focus", "BocceScene_PerkFocus");
  hud.toggleSteadyAim =
      &MakePerkToggle(buttons, "ToggleSteadyAim", cell(1, 2), "Steady", "BocceScene_PerkSteady");
  hud.toggleBackSpin =
      &MakePerkToggle(buttons, "ToggleBackSpin", cell(2, 2), "Spin", "BocceScene_PerkBackSpin");

  hud.playButtons = panel.GetRectTransform();
}

// Exit and restart left of the countdowns, music and reward right of them.
ButtonReward& BuildMatchButtons(HUD& hud, SceneObject& root) {
  hud.buttonExit = &MakeButton(root, "ButtonExit", SmallButtonBox(-1.0f, kFirstRowY), "Exit", kBacking,
                               kLabel, kLabelFont);
  Localize(TextPart(hud.buttonExit->Owner(), "Text"), "BocceScene_Exit");
  hud.buttonExit->Owner().AddComponent<engine::KeyboardBack>();
  hud.buttonRestart = &MakeButton(root, "ButtonRestart", SmallButtonBox(-1.0f, kSecondRowY), "Restart",
                                  kBacking, kLabel, kLabelFont);
  Localize(TextPart(hud.buttonRestart->Owner(), "Text"), "BocceScene_Restart");
  // The toggle mutes: on is silent, so its label names the silence ("Mute"), not the music.
  engine::Toggle& music =
      MakeToggle(root, "ToggleMuteMusic", SmallButtonBox(1.0f, kFirstRowY), "Mute", false);
  Localize(TextPart(music.Owner(), "Label"), "BocceScene_MuteMusic");
  music.Owner().AddComponent<engine::Image>().SetColor(kBacking);
  hud.toggleMuteMusic = &music;
  engine::Button& reward = MakeButton(root, "ButtonReward", SmallButtonBox(1.0f, kSecondRowY), "Reward",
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
                             Box::At({0.0f, 1.0f}, kSelectBallPanelPosition, kSelectBallPanelSize), kBacking);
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
  Built built{};
  {
    engine::Runtime::BuildScope scope(world);
    SceneObject& root = UiBuilder::CreateRect(canvasObject, "HUD", Box::Fill()).Owner();
    HUD& hud = root.AddComponent<HUD>();
    built.hud = &hud;
    hud.windowCamera = windowCamera;
    // Later children are drawn over earlier ones: the drop-down's panel comes last.
    BuildSide(hud, root, true);
    BuildSide(hud, root, false);
    BuildPlayButtons(hud, root);
    built.buttonReward = &BuildMatchButtons(hud, root);
    BuildSkipIntro(hud, root);
    built.selectBallPanel = &BuildSelectBall(hud, root);
    Bind2DAim(hud);
    BindPerksToThrowKind(hud);
  }
  world.Wake(built.hud->Owner());
  return built;
}

}  // namespace bocce
