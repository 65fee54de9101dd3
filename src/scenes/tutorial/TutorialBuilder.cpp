#include "scenes/tutorial/TutorialBuilder.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "match/PlayGround.h"
#include "match/hud/HUD.h"
#include "match/hud/PanelMessage.h"
#include "scenes/shared/ButtonEarnCoins.h"
#include "scenes/shared/SceneWidgets.h"
#include "scenes/store/StoreSceneUI.h"
#include "scenes/tutorial/HandPoint.h"
#include "scenes/tutorial/PanelMessageTutorial.h"
#include "scenes/tutorial/TutorialSceneUI.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using engine::SceneObject;
using engine::TextAnchor;
using engine::UiBuilder;
using Box = UiBuilder::Box;
using W = SceneWidgets;
using Step = TutorialSceneUI::TutorialStep;

// The panel's left edge from the screen's left, and its centre above the screen's middle.
constexpr glm::vec2 kPanelPosition{24.0f, 40.0f};
// Taller than a finger needs: on a short canvas the panel shrinks (to 0.63 of its size at 1280x720
// and 150 %), and the buttons must still be 48 dp high.
constexpr glm::vec2 kPanelButtonSize{200.0f, 96.0f};
// Canvas units the panel leaves free at the right of the screen: the play buttons' width with
// their margins.
constexpr float kPlayButtonsRoom = 384.0f;
// The highlights lie just over the sand, under the balls' shadows and the aim's rings.
constexpr float kLegalBoundsHeight = 0.004f;

// Joins kind and step into a key name: "Caption" and "HowToAim" give
// "PanelMessageTutorial_Caption_HowToAim". A name without a key is logged and falls back to the
// label of the Next button, so the panel is still built.
Localization::Keys KeyOf(const std::string& kind, const std::string& step) {
  const auto key = Localization::ParseKey("PanelMessageTutorial_" + kind + "_" + step);
  if (!key)
    engine::Log::Error("TutorialBuilder: no text key for " + kind + " " + step + ".");
  return key.value_or(Localization::Keys::String_Next);
}

// A flat green area of the court, of the box's width and depth at its centre.
engine::MeshRenderer& LegalBounds(engine::Runtime& runtime, const std::string& name,
                                  const PlayGround::Box& box) {
  SceneObject& object = runtime.CreateObject(name);
  const glm::vec3 centre = 0.5f * (box.min + box.max);
  object.SetPosition({centre.x, kLegalBoundsHeight, centre.z});
  auto material = std::make_shared<engine::Material>(name, "Unlit");
  material->SetColor("_Color", engine::Color{0.0f, 1.0f, 0.0f, 0.0f});
  material->SetRenderQueue(engine::Material::kTransparentQueue);
  auto& renderer = object.AddComponent<engine::MeshRenderer>(
      engine::MeshGenerator::Plane(box.max.x - box.min.x, box.max.z - box.min.z), material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  object.SetActive(false);
  return renderer;
}

}  // namespace

PanelMessageTutorial& TutorialBuilder::BuildPanel(SceneObject& parent, int step) {
  const std::string name = TutorialSceneUI::StepName(static_cast<Step>(step));
  SceneObject& frame =
      UiBuilder::CreateCard(
          parent, "PanelMessage" + name,
          Box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, kPanelPosition, kPanelSize + 2.0f * W::kFrameWidth},
          W::kBoxColor, GameTheme::Get().radiusLarge, 3)
          .Owner();
  // On a narrow or short canvas the panel shrinks, clear of the play buttons at the right.
  auto& fit = frame.AddComponent<engine::FitInParent>();
  fit.marginMax.x = kPlayButtonsRoom;
  SceneObject& box =
      UiBuilder::CreatePanel(frame, "Box", Box::Fill(W::kFrameWidth), engine::Color::Clear()).Owner();
  PanelMessageTutorial& panel = frame.AddComponent<PanelMessageTutorial>();
  panel.caption = engine::Ref<engine::Text>(W::LocalizedText(box, "TutorialCaption",
                                                             W::AtTop({0.0f, -16.0f}, {kTextSize.x, 56.0f}),
                                                             KeyOf("Caption", name), name, kCaptionFont));
  panel.caption->SetFont(GameTheme::Get().DisplayFont());
  engine::Text& text = W::LocalizedText(box, "TutorialText", W::AtTop({0.0f, -84.0f}, kTextSize),
                                        KeyOf("Text", name), name, kTextFont, TextAnchor::UpperCenter);
  text.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Wrap);
  panel.text = engine::Ref<engine::Text>(text);
  panel.buttonSkip = engine::Ref<engine::Button>(
      W::LocalizedButton(box, "ButtonTutorialSkip",
                         Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {24.0f, 20.0f}, kPanelButtonSize},
                         Localization::Keys::String_Skip, "Skip"));
  W::MakeSecondary(*panel.buttonSkip);
  panel.buttonNext = engine::Ref<engine::Button>(
      W::LocalizedButton(box, "ButtonTutorialNext",
                         Box{{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {-24.0f, 20.0f}, kPanelButtonSize},
                         Localization::Keys::String_Next, "Next"));
  frame.SetActive(false);
  return panel;
}

HandPoint& TutorialBuilder::AddHandPoint(SceneObject& control, glm::vec2 size, glm::vec2 at) {
  // The fingertip is at about a third of the picture's width, at its top (the pictures' layout).
  engine::Image& image =
      UiBuilder::CreatePanel(control, TutorialSceneUI::kHandPoint,
                             Box{at, at, {0.35f, 0.95f}, {0.0f, 0.0f}, size}, engine::Color::White());
  image.SetRaycastTarget(false);
  HandPoint& hand = image.Owner().AddComponent<HandPoint>();
  hand.image = engine::Ref<engine::Image>(image);
  image.SetSprite(hand.handNormal);
  image.Owner().SetActive(false);
  return hand;
}

namespace {

// A hand below each HUD control a step points at, in the order of TutorialSteps::Hand.
void AddHudHands(TutorialSceneUI& ui, HUD& hud) {
  using Hand = TutorialSceneUI::Hand;
  const std::pair<Hand, engine::Selectable*> controls[] = {
      {Hand::Aim2D, hud.Toggle2DAim()},         {Hand::FocusAim, hud.ToggleFocusAim()},
      {Hand::SteadyAim, hud.ToggleSteadyAim()}, {Hand::BackSpin, hud.ToggleBackSpin()},
      {Hand::Toss, hud.ToggleToss()},           {Hand::Lob, hud.ToggleLob()},
      {Hand::Throw, hud.ButtonThrow()}};
  for (const auto& [hand, control] : controls) {
    if (control)
      ui.hands[static_cast<int>(hand)] =
          engine::Ref<HandPoint>(TutorialBuilder::AddHandPoint(control->Owner()));
  }
}

HandPoint& AddAimHand(SceneObject& canvasObject) {
  SceneObject& ignored =
      UiBuilder::CreateRect(canvasObject, TutorialSceneUI::kTutorialObjectsRaycastIgnored, Box::Fill())
          .Owner();
  // Anchored at the lower left, so that its position is the fingertip's point of the screen.
  engine::Image& aim = UiBuilder::CreatePanel(
      ignored, TutorialSceneUI::kHandPointAim,
      Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.35f, 0.95f}, {640.0f, 360.0f}, {72.0f, 96.0f}},
      engine::Color::White());
  aim.SetRaycastTarget(false);
  HandPoint& aimHand = aim.Owner().AddComponent<HandPoint>();
  aimHand.image = engine::Ref<engine::Image>(aim);
  aim.SetSprite(aimHand.handPressed);
  aim.Owner().SetActive(false);
  return aimHand;
}

// The part's panels under "TutorialObjects", each at its step's place of `panels`.
void BuildPanels(SceneObject& canvasObject, TutorialSceneUI& ui) {
  SceneObject& objects =
      UiBuilder::CreateRect(canvasObject, TutorialSceneUI::kTutorialObjects, Box::Fill()).Owner();
  const int first = static_cast<int>(TutorialSteps::FirstOf(ui.part));
  const int last = static_cast<int>(TutorialSteps::LastOf(ui.part));
  for (int step = first; step <= last; ++step)
    ui.panels[step] = engine::Ref<PanelMessageTutorial>(TutorialBuilder::BuildPanel(objects, step));
}

}  // namespace

TutorialSceneUI& TutorialBuilder::BuildMatch(engine::Runtime& runtime, SceneObject& canvasObject, HUD& hud) {
  // The hands and the panels go on the canvas: among the scene's top objects the script and the
  // highlights still come after the canvas, as before.
  TutorialSceneUI& ui = runtime.CreateObject("TutorialSceneUI").AddComponent<TutorialSceneUI>();
  ui.part = TutorialSceneUI::Part::Play;
  ui.hud = engine::Ref<HUD>(hud);
  AddHudHands(ui, hud);
  ui.hands[static_cast<int>(TutorialSceneUI::Hand::Aim)] = engine::Ref<HandPoint>(AddAimHand(canvasObject));
  BuildPanels(canvasObject, ui);
  ui.littleBallLegalbounds = engine::Ref<engine::MeshRenderer>(
      LegalBounds(runtime, "LittleBallLegalBounds", PlayGround::kLittleBallLegalBounds));
  ui.ballLegalbounds =
      engine::Ref<engine::MeshRenderer>(LegalBounds(runtime, "BallLegalBounds", PlayGround::kLegalBounds));
  ui.Built();
  return ui;
}

TutorialSceneUI& TutorialBuilder::BuildStore(engine::Runtime& runtime, SceneObject& canvasObject,
                                             StoreSceneUI& store, ButtonEarnCoins& earnCoins,
                                             engine::Button& buttonMainMenu) {
  using Hand = TutorialSceneUI::Hand;
  TutorialSceneUI& ui = runtime.CreateObject("TutorialSceneUI").AddComponent<TutorialSceneUI>();
  ui.part = TutorialSceneUI::Part::Store;
  ui.camera = store.camera;
  ui.buttonBack = store.buttonBack;
  ui.buttonCheckout = store.buttonCheckout;
  ui.buttonPurchase = store.buttonPurchase;
  ui.earnCoins = engine::Ref<ButtonEarnCoins>(earnCoins);
  ui.buttonEarnCoins = engine::Ref<engine::Button>(earnCoins.Owner().GetComponent<engine::Button>());
  ui.buttonMainMenu = engine::Ref<engine::Button>(buttonMainMenu);
  if (engine::Button* checkout = store.buttonCheckout.Get())
    ui.hands[static_cast<int>(Hand::Checkout)] = engine::Ref<HandPoint>(AddHandPoint(checkout->Owner()));
  if (engine::Button* purchase = store.buttonPurchase.Get())
    ui.hands[static_cast<int>(Hand::Purchase)] = engine::Ref<HandPoint>(AddHandPoint(purchase->Owner()));
  ui.hands[static_cast<int>(Hand::EarnCoins)] = engine::Ref<HandPoint>(AddHandPoint(earnCoins.Owner()));
  BuildPanels(canvasObject, ui);
  ui.Built();
  return ui;
}

void TutorialBuilder::SetQuestionBox(TutorialSceneUI& tutorial, PanelMessage& panelMessage) {
  for (const engine::Ref<PanelMessageTutorial>& panel : tutorial.panels) {
    if (PanelMessageTutorial* p = panel.Get())
      p->panelMessage = engine::Ref<PanelMessage>(panelMessage);
  }
}

}  // namespace bocce
