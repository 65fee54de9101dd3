/*
 * Assembles the match's overlay panels as object trees under one canvas and hands back pointers to
 * their components. Small file-local helpers do the placing: a box anchored to the top or bottom
 * edge, a framed card, a localized button. The panel builders then store each created text or
 * button in the field its panel component reads later. Panels with a backdrop begin hidden, while
 * the countdown's root stays active. Build fixes the sibling order and finally links the
 * end-of-game panel to the message box, which it uses for its rating question.
 */
#include "match/hud/MatchPanelsBuilder.h"

#include <string>

#include "engine/core/Color.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/AppearMotion.h"
#include "engine/ui/Button.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/hud/CountDown.h"
#include "match/hud/PanelEndOfGame.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelReward.h"
#include "services/GameTheme.h"
#include "services/Localization.h"

namespace bocce {

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::UiBuilder;
using Box = UiBuilder::Box;

// Canvas units at the 1280x720 reference.
constexpr glm::vec2 kMessageBoxSize{640.0f, 360.0f};
// Shared by the reward panel and the message box, so a change here moves the buttons of both.
constexpr glm::vec2 kMessageButtonSize{170.0f, 88.0f};
constexpr glm::vec2 kEndOfGameBoxSize{720.0f, 440.0f};
constexpr glm::vec2 kEndOfGameButtonSize{260.0f, 88.0f};

// The card is enlarged by this much on each side and the inner box is inset by the same amount, so
// the usable area stays exactly the requested size: 640x360 gives a 648x368 frame around a 640x360
// box.
constexpr float kFrameWidth = 4.0f;

// Partly transparent, so the match stays dimly visible behind an open panel.
constexpr Color kBackdrop = Srgb(0x0B1A14, 0.72f);
constexpr Color kBoxColor = GameTheme::kCard;
constexpr Color kInk = GameTheme::kInk;
constexpr Color kCountInk{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kCountShade{0.0f, 0.0f, 0.0f, 0.35f};

// Anchors and pivot all sit at the top centre, so the position runs from the parent's top edge to
// the box's own top edge. A negative y moves the box down: y = -28 with height 80 covers 28 to 108
// units below the top.
Box AtTop(glm::vec2 position, glm::vec2 size) {
  return Box{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, position, size};
}
// The mirror of AtTop: a positive y lifts the box's lower edge above the parent's bottom edge.
Box AtBottom(glm::vec2 position, glm::vec2 size) {
  return Box{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, position, size};
}

// A dialog card in the centre of the screen; its deep shadow sets it apart from whatever lies
// behind, and it comes in with a short grow and fade each time it is shown.
engine::SceneObject& CentredBox(engine::SceneObject& parent, glm::vec2 size) {
  // Two nested objects: the frame carries the card's look, the shrinking and the motion, and the
  // clear inner box is what callers fill. Children of the inner box therefore shrink and grow
  // together with the card.
  engine::SceneObject& frame =
      UiBuilder::CreateCard(parent, "Frame", Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, size + 2.0f * kFrameWidth),
                            kBoxColor, GameTheme::Get().radiusLarge, 3)
          .Owner();
  // On a short canvas (a large UI scale, a wide phone) the box shrinks to stay whole on screen;
  // the growth of its coming in is on top of that.
  frame.AddComponent<engine::FitInParent>();
  frame.AddComponent<engine::AppearMotion>();
  return UiBuilder::CreatePanel(frame, "Box", Box::Fill(kFrameWidth), Color::Clear()).Owner();
}

// A hidden element: its components wake only when it is first shown, after its fields are set.
engine::SceneObject& HiddenElement(engine::SceneObject& parent, const std::string& name, const Box& box) {
  // Deactivated before the caller adds any component. PanelEndOfGame shows why this matters: its
  // OnEnable does its work only once, so waking during construction would use up that one run
  // while its texts and buttons were still unset.
  engine::SceneObject& object = UiBuilder::CreateRect(parent, name, box).Owner();
  object.SetActive(false);
  return object;
}

// Puts a Localization component on the text's own object and gives it the key by name, not by enum
// value.
void Localize(engine::Text& text, Localization::Keys key) {
  text.Owner().AddComponent<Localization>().SetKey(std::string(Localization::KeyName(key)));
}

// The translated label is looked up as the button's child named "Text". If that child or its Text
// component is not found, the button is still returned and simply keeps the fallback wording.
engine::Button& LocalizedButton(engine::SceneObject& parent, const std::string& name, const Box& box,
                                Localization::Keys key, const std::string& fallback) {
  engine::Button& button = UiBuilder::CreateButton(parent, name, box, fallback, 28);
  if (engine::SceneObject* label = button.Owner().FindChild("Text")) {
    if (auto* text = label->GetComponent<engine::Text>())
      Localize(*text, key);
  }
  return button;
}

// A number on a soft shade so that it reads over any court; the pulse scales the "Number" text.
engine::SceneObject& CountField(engine::SceneObject& parent, const std::string& name, const Box& box,
                                int fontSize) {
  // The shade is created before the number because later siblings are drawn on top; swapped, the
  // shade would dim the digits.
  engine::SceneObject& field = UiBuilder::CreateRect(parent, name, box).Owner();
  engine::Image& shade = UiBuilder::CreatePanel(field, "Shade", Box::Fill(), kCountShade);
  // Neither the shade nor the number takes taps, so a finger landing on the count still reaches
  // what lies beneath it.
  shade.SetRaycastTarget(false);
  engine::Text& number =
      UiBuilder::CreateText(field, "Number", Box::Fill(), "", fontSize, TextAnchor::MiddleCenter, kCountInk);
  number.SetRaycastTarget(false);
  return field;
}

// The root is a bare rectangle over the whole canvas with no image of its own, so it adds nothing
// to the picture beyond its two fields.
CountDown& BuildCountDown(engine::SceneObject& canvasObject) {
  engine::SceneObject& object =
      UiBuilder::CreateRect(canvasObject, MatchPanelsBuilder::kCountDown, Box::Fill()).Owner();
  CountDown& countDown = object.AddComponent<CountDown>();
  // The intro's big number in the upper middle; the aiming's smaller one in the top centre, in
  // the gap between the two halves of the HUD's top bar.
  countDown.textFields.emplace_back(
      CountField(object, "IntroCount", AtTop({0.0f, -150.0f}, {240.0f, 180.0f}), 120));
  // The order of insertion is the index: 0 is the intro count, 1 the aiming count. Whatever picks
  // a field by index depends on it.
  countDown.textFields.emplace_back(CountField(object, "AimCount", AtTop({0.0f, -8.0f}, {64.0f, 64.0f}), 40));
  return countDown;
}

// One labelled number. The name becomes the number's object name, and with "Label" appended the
// caption's; label is the caption's initial text, and x is the column's centre measured from the
// middle of the box.
struct Stat {
  const char* name;
  const char* label;
  Localization::Keys labelKey;
  float x;
};

// A small label over its number.
engine::Text& StatText(engine::SceneObject& box, const Stat& stat) {
  // The caption covers 130 to 166 units below the top of the box and the number starts at 168, so
  // the two stay 2 units apart. Only the number is returned, since the caption changes through its
  // localization key alone.
  Localize(
      UiBuilder::CreateText(box, std::string(stat.name) + "Label", AtTop({stat.x, -130.0f}, {260.0f, 36.0f}),
                            stat.label, 24, TextAnchor::MiddleCenter, kInk),
      stat.labelKey);
  return UiBuilder::CreateText(box, stat.name, AtTop({stat.x, -168.0f}, {260.0f, 80.0f}), "0", 56,
                               TextAnchor::MiddleCenter, kInk);
}

// Columns at -170 and 170, each 260 wide, cover 40 to 300 units either side of the centre, inside
// the 720-unit box.
PanelEndOfGame& BuildPanelEndOfGame(engine::SceneObject& canvasObject) {
  engine::SceneObject& object = HiddenElement(canvasObject, MatchPanelsBuilder::kPanelEndOfGame, Box::Fill());
  object.AddComponent<engine::Image>().SetColor(kBackdrop);
  engine::SceneObject& box = CentredBox(object, kEndOfGameBoxSize);
  PanelEndOfGame& panel = object.AddComponent<PanelEndOfGame>();
  // Left empty here because PanelEndOfGame::ShowResult writes the won or lost caption when the
  // panel first opens.
  panel.text = engine::Ref<engine::Text>(UiBuilder::CreateText(
      box, "Result", AtTop({0.0f, -28.0f}, {660.0f, 80.0f}), "", 52, TextAnchor::MiddleCenter, kInk));
  panel.textPoints = engine::Ref<engine::Text>(
      StatText(box, {"Points", "Points", Localization::Keys::BocceScene_Points, -170.0f}));
  panel.textCoins = engine::Ref<engine::Text>(
      StatText(box, {"Coins", "Coins", Localization::Keys::BocceScene_Coins, 170.0f}));
  // Half a button plus half the gap: 130 + 20 = 150, which leaves 40 units between the two
  // buttons.
  const float buttonX = 0.5f * kEndOfGameButtonSize.x + 20.0f;
  panel.buttonPlayAgain = engine::Ref<engine::Button>(
      LocalizedButton(box, "ButtonPlayAgain", AtBottom({-buttonX, 36.0f}, kEndOfGameButtonSize),
                      Localization::Keys::String_PlayAgain, "Play again"));
  panel.buttonExitMainMenu = engine::Ref<engine::Button>(
      LocalizedButton(box, "ButtonExitMainMenu", AtBottom({buttonX, 36.0f}, kEndOfGameButtonSize),
                      Localization::Keys::String_MainMenu, "Main menu"));
  // The back key acts as the main menu button, so it goes through the same rating question as a
  // tap.
  panel.buttonExitMainMenu->Owner().AddComponent<engine::KeyboardBack>();
  return panel;
}

// The in-match reward: a caption over four counts, each under its label, and the answer buttons.
PanelReward& BuildPanelReward(engine::SceneObject& canvasObject) {
  engine::SceneObject& object = HiddenElement(canvasObject, MatchPanelsBuilder::kPanelReward, Box::Fill());
  object.AddComponent<engine::Image>().SetColor(kBackdrop);
  engine::SceneObject& box = CentredBox(object, kMessageBoxSize);
  PanelReward& panel = object.AddComponent<PanelReward>();
  panel.caption = engine::Ref<engine::Text>(UiBuilder::CreateText(
      box, "Caption", AtTop({0.0f, -20.0f}, {600.0f, 56.0f}), "", 32, TextAnchor::MiddleCenter, kInk));
  // Four columns 150 apart and 140 wide leave 10 units between neighbours; the outer ones end at
  // 295, within the box's half-width of 320. StatText's 260-unit columns would overlap here.
  const Stat counts[] = {{"Coins", "Coins", Localization::Keys::BocceScene_Coins, -225.0f},
                         {"Focus", "Focus", Localization::Keys::BocceScene_PerkFocus, -75.0f},
                         {"SteadyAim", "Steady", Localization::Keys::BocceScene_PerkSteady, 75.0f},
                         {"BackSpin", "Spin", Localization::Keys::BocceScene_PerkBackSpin, 225.0f}};
  // Runs parallel to counts: entry i receives the number built from counts[i], so both lists must
  // keep the same order.
  engine::Ref<engine::Text>* fields[] = {&panel.textCoins, &panel.textFocus, &panel.textSteadyAim,
                                         &panel.textBackSpin};
  // The bound is written out, so a fifth count needs a new entry in both arrays and a new limit
  // here.
  for (int i = 0; i < 4; ++i) {
    Localize(UiBuilder::CreateText(box, std::string(counts[i].name) + "Label",
                                   AtTop({counts[i].x, -100.0f}, {140.0f, 36.0f}), counts[i].label, 24,
                                   TextAnchor::MiddleCenter, kInk),
             counts[i].labelKey);
    *fields[i] = engine::Ref<engine::Text>(
        UiBuilder::CreateText(box, counts[i].name, AtTop({counts[i].x, -140.0f}, {140.0f, 64.0f}), "0x", 44,
                              TextAnchor::MiddleCenter, kInk));
  }
  // 85 + 16 = 101, so Yes and No stand 32 units apart around the centre.
  const float buttonX = 0.5f * kMessageButtonSize.x + 16.0f;
  panel.buttonYes = engine::Ref<engine::Button>(
      LocalizedButton(box, "ButtonYes", AtBottom({-buttonX, 28.0f}, kMessageButtonSize),
                      Localization::Keys::String_Yes, "Yes"));
  panel.buttonNo = engine::Ref<engine::Button>(LocalizedButton(
      box, "ButtonNo", AtBottom({buttonX, 28.0f}, kMessageButtonSize), Localization::Keys::String_No, "No"));
  // Ok takes the centre and overlaps both Yes and No, so it is an alternative to that pair and not
  // a third button beside them.
  panel.buttonOk = engine::Ref<engine::Button>(LocalizedButton(
      box, "ButtonOk", AtBottom({0.0f, 28.0f}, kMessageButtonSize), Localization::Keys::String_Ok, "Ok"));
  // Both No and Ok answer the back key, so either arrangement of buttons has one that responds to
  // it.
  panel.buttonNo->Owner().AddComponent<engine::KeyboardBack>();
  panel.buttonOk->Owner().AddComponent<engine::KeyboardBack>();
  return panel;
}

// Returns the plain object because this panel has no component of its own; showing and hiding it
// is just a matter of its active flag.
engine::SceneObject& BuildPanelLoading(engine::SceneObject& canvasObject) {
  engine::SceneObject& object = HiddenElement(canvasObject, MatchPanelsBuilder::kPanelLoading, Box::Fill());
  object.AddComponent<engine::Image>().SetColor(kBackdrop);
  UiBuilder::CreateText(object, "Text", Box::Fill(), "...", 64, TextAnchor::MiddleCenter, kCountInk);
  return object;
}

}  // namespace

MatchPanelsBuilder::Built MatchPanelsBuilder::Build(engine::SceneObject& canvasObject) {
  // Value-initialized, so every pointer is null until its builder has run.
  Built built{};
  built.countDown = &BuildCountDown(canvasObject);
  built.panelEndOfGame = &BuildPanelEndOfGame(canvasObject);
  built.panelReward = &BuildPanelReward(canvasObject);
  built.panelLoading = &BuildPanelLoading(canvasObject);
  // Last, so that the rating question covers the end-of-game panel.
  built.panelMessage = &BuildPanelMessage(canvasObject);
  // Has to follow the creation of the message box. Without this link PanelEndOfGame::RateGame logs
  // a warning and leaves without asking.
  built.panelEndOfGame->panelMessage = engine::Ref<PanelMessage>(built.panelMessage);
  return built;
}

// Depends only on the canvas it is given, so it works without the other panels; Build uses it for
// the match as well.
PanelMessage& MatchPanelsBuilder::BuildPanelMessage(engine::SceneObject& canvasObject) {
  engine::SceneObject& object = HiddenElement(canvasObject, kPanelMessage, Box::Fill());
  // The backdrop takes every tap that misses the box, so nothing behind the question reacts.
  object.AddComponent<engine::Image>().SetColor(kBackdrop);
  engine::SceneObject& box = CentredBox(object, kMessageBoxSize);
  PanelMessage& panel = object.AddComponent<PanelMessage>();
  panel.caption = engine::Ref<engine::Text>(UiBuilder::CreateText(
      box, "Caption", AtTop({0.0f, -20.0f}, {600.0f, 56.0f}), "", 34, TextAnchor::MiddleCenter, kInk));
  engine::Text& content = UiBuilder::CreateText(box, "Content", AtTop({0.0f, -88.0f}, {580.0f, 160.0f}), "",
                                                26, TextAnchor::UpperCenter, kInk);
  // Breaks long questions at the 580-unit width so that they don't run out of the card in a single
  // line.
  content.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Wrap);
  panel.content = engine::Ref<engine::Text>(content);
  // All four buttons start in the same centred slot; nothing here spreads them out, since which
  // ones belong together depends on the type of question passed to Show.
  const Box buttonBox = AtBottom({0.0f, 28.0f}, kMessageButtonSize);
  panel.buttonYes = engine::Ref<engine::Button>(
      LocalizedButton(box, "ButtonYes", buttonBox, Localization::Keys::String_Yes, "Yes"));
  panel.buttonNo = engine::Ref<engine::Button>(
      LocalizedButton(box, "ButtonNo", buttonBox, Localization::Keys::String_No, "No"));
  panel.buttonLater = engine::Ref<engine::Button>(
      LocalizedButton(box, "ButtonLater", buttonBox, Localization::Keys::String_Later, "Later"));
  panel.buttonOk = engine::Ref<engine::Button>(
      LocalizedButton(box, "ButtonOk", buttonBox, Localization::Keys::String_Ok, "Ok"));
  // Escape answers "No", or "Later" where there is one (it sits after "No"), or closes with "Ok".
  for (const engine::Ref<engine::Button>* button : {&panel.buttonNo, &panel.buttonLater, &panel.buttonOk})
    (*button)->Owner().AddComponent<engine::KeyboardBack>();
  return panel;
}

}  // namespace bocce
