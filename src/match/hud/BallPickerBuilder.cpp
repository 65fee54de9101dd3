#include "match/hud/BallPickerBuilder.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/Ball.h"
#include "match/hud/ItemBallLookAndFeelSimple.h"
#include "match/hud/ListBalls.h"
#include "services/Localization.h"

namespace bocce {
namespace {

using Box = engine::UiBuilder::Box;
using engine::TextAnchor;

constexpr engine::Color kTextColor{0.12f, 0.12f, 0.12f, 1.0f};
constexpr engine::Color kBarColor{0.78f, 0.78f, 0.78f, 1.0f};
constexpr engine::Color kBarFillColor{0.25f, 0.55f, 0.95f, 0.55f};
constexpr engine::Color kPreviewPlaceholderColor{0.85f, 0.85f, 0.85f, 1.0f};
constexpr int kNameFontSize = 26;
constexpr int kLabelFontSize = 22;
constexpr int kCountFontSize = 28;

// Rows of the layout, from the row's top edge (canvas units, y down is negative).
constexpr float kTopLineY = -4.0f;
constexpr float kTossLineY = -35.0f;
constexpr float kLobLineY = -65.0f;
constexpr float kLineHeight = 28.0f;
// The left block: the preview, then the name and the bars from here on.
constexpr float kPreviewSize = 80.0f;
constexpr float kTextLeft = 98.0f;
constexpr float kNameWidth = 190.0f;
constexpr float kBarWidth = 186.0f;
// The perk table at the right edge: columns by the right end of each.
constexpr float kFocusColumnRight = -148.0f;
constexpr float kSteadyColumnRight = -68.0f;
constexpr float kSpinColumnRight = -8.0f;
constexpr float kWideColumn = 80.0f;
constexpr float kSpinColumn = 60.0f;

Box FromTopLeft(float x, float y, glm::vec2 size) {
  return Box{{0, 1}, {0, 1}, {0, 1}, {x, y}, size};
}
Box FromTopRight(float x, float y, glm::vec2 size) {
  return Box{{1, 1}, {1, 1}, {1, 1}, {x, y}, size};
}

engine::Text& CreateLabel(engine::SceneObject& parent, const std::string& name, const Box& box,
                          std::string text, int fontSize, TextAnchor alignment) {
  engine::Text& label =
      engine::UiBuilder::CreateText(parent, name, box, std::move(text), fontSize, alignment, kTextColor);
  label.SetHorizontalOverflow(engine::Text::HorizontalOverflow::Overflow);
  return label;
}

void Localize(engine::Text& text, const char* key) {
  text.Owner().AddComponent<Localization>().SetKey(key);
}

// A summary bar of 0 to 100 with its label written over it; it only shows a value, so it takes
// no presses and a tap on it reaches the row.
engine::Slider& CreateSummaryBar(engine::SceneObject& row, const std::string& name, float y,
                                 const char* label, const char* labelKey) {
  engine::Slider& bar = engine::UiBuilder::CreateSlider(
      row, name, FromTopLeft(kTextLeft, y, {kBarWidth, kLineHeight}), 0.0f, 100.0f, 0.0f);
  bar.SetHandleRect(nullptr);
  if (engine::SceneObject* handleArea = bar.Owner().FindChild("Handle Slide Area"))
    handleArea->SetActive(false);
  bar.SetInteractable(false);
  // The builder's bar is the middle half of the control; here it is the whole height.
  for (const char* part : {"Background", "Fill Area"}) {
    if (engine::SceneObject* object = bar.Owner().FindChild(part)) {
      object->GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    }
  }
  for (engine::SceneObject* part :
       {bar.Owner().FindChild("Background"), bar.Owner().FindChild("Fill Area/Fill")}) {
    if (!part)
      continue;
    auto* image = part->GetComponent<engine::Image>();
    image->SetRaycastTarget(false);
    image->SetColor(part->Name() == "Fill" ? kBarFillColor : kBarColor);
  }
  engine::Text& text =
      CreateLabel(row, name + "Label", FromTopLeft(kTextLeft + 8.0f, y, {kBarWidth - 8.0f, kLineHeight}),
                  label, kLabelFontSize, TextAnchor::MiddleLeft);
  text.SetRaycastTarget(false);
  Localize(text, labelKey);
  return bar;
}

engine::Text& CreateCount(engine::SceneObject& row, const std::string& name, float right, float y,
                          float width) {
  return CreateLabel(row, name, FromTopRight(right, y, {width, kLineHeight}), "x0", kCountFontSize,
                     TextAnchor::MiddleCenter);
}

void CreatePerkHeaders(engine::SceneObject& row) {
  Localize(
      CreateLabel(row, "HeaderFocus", FromTopRight(kFocusColumnRight, kTopLineY, {kWideColumn, kLineHeight}),
                  "Focus", kLabelFontSize, TextAnchor::MiddleCenter),
      "BocceScene_PerkFocus");
  Localize(CreateLabel(row, "HeaderSteady",
                       FromTopRight(kSteadyColumnRight, kTopLineY, {kWideColumn, kLineHeight}), "Steady",
                       kLabelFontSize, TextAnchor::MiddleCenter),
           "BocceScene_PerkSteady");
  Localize(
      CreateLabel(row, "HeaderSpin", FromTopRight(kSpinColumnRight, kTopLineY, {kSpinColumn, kLineHeight}),
                  "Spin", kLabelFontSize, TextAnchor::MiddleCenter),
      "BocceScene_PerkBackSpin");
}

// The 3D objects the preview is taken with, hidden until the capture: a ball as the match's
// (same mesh, a material of its own to paint), and a camera that draws into a render target
// once the capture gives it one.
void CreatePreviewObjects(engine::SceneObject& row, const engine::MeshHandle& ballMesh) {
  engine::Runtime& world = row.World();
  engine::SceneObject& ball = world.CreateObject(ItemBallLookAndFeelSimple::kBallModelName, &row);
  auto& renderer =
      ball.AddComponent<engine::MeshRenderer>(ballMesh, std::make_shared<engine::Material>("Ball"));
  // Far below the court, its shadow would only stretch the court's shadow map.
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  ball.SetActive(false);

  engine::SceneObject& cameraObject = world.CreateObject(ItemBallLookAndFeelSimple::kCameraName, &row);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
  // Transparent around the ball, so the row's tint shows there.
  camera.SetBackgroundColor(engine::Color::Clear());
  camera.SetDepth(-10.0f);
  camera.SetEnabled(false);
  cameraObject.SetActive(false);
}

void BuildRow(engine::SceneObject& root, const engine::MeshHandle& ballMesh) {
  engine::RectTransform& rect = engine::RectTransform::Ensure(root);
  // As wide as the list, hanging from its top; the pivot at the bottom edge, so that a row at
  // y = -(i + 1) h fills the i-th slot below the list's top.
  rect.SetAnchors({0, 1}, {1, 1});
  rect.SetPivot({0.5f, 0.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  rect.SetSizeDelta({0.0f, BallPickerBuilder::kRowHeight});
  engine::Image& background = root.AddComponent<engine::Image>();
  background.SetColor(ItemBallLookAndFeelSimple::kDeselectedColor);
  root.AddComponent<engine::Button>().SetTargetGraphic(&background);
  auto& row = root.AddComponent<ItemBallLookAndFeelSimple>();

  engine::RectTransform& preview =
      engine::UiBuilder::CreateRect(root, ItemBallLookAndFeelSimple::kPreviewName,
                                    Box::At({0.0f, 0.5f}, {8.0f, 0.0f}, glm::vec2(kPreviewSize)));
  preview.Owner().AddComponent<engine::RawImage>().SetColor(kPreviewPlaceholderColor);

  row.text = &CreateLabel(root, "Text", FromTopLeft(kTextLeft, kTopLineY, {kNameWidth, kLineHeight + 2.0f}),
                          "", kNameFontSize, TextAnchor::MiddleLeft);
  row.sliderTossAim = &CreateSummaryBar(root, "SliderTossAim", kTossLineY, "Toss", "BocceScene_Toss");
  row.sliderLobAim = &CreateSummaryBar(root, "SliderLobAim", kLobLineY, "Lob", "BocceScene_Lob");

  CreatePerkHeaders(root);
  row.textTossAimFocusCount =
      &CreateCount(root, "TossAimFocusCount", kFocusColumnRight, kTossLineY, kWideColumn);
  row.textTossAimSteadAimCount =
      &CreateCount(root, "TossAimSteadyCount", kSteadyColumnRight, kTossLineY, kWideColumn);
  row.textLobAimFocusCount =
      &CreateCount(root, "LobAimFocusCount", kFocusColumnRight, kLobLineY, kWideColumn);
  row.textLobAimSteadyAimCount =
      &CreateCount(root, "LobAimSteadyCount", kSteadyColumnRight, kLobLineY, kWideColumn);
  row.textBackSpinCount = &CreateCount(root, "BackSpinCount", kSpinColumnRight, kLobLineY, kSpinColumn);

  CreatePreviewObjects(root, ballMesh);
}

}  // namespace

void BallPickerBuilder::RegisterRowTemplate(engine::Runtime& runtime) {
  // The match balls' mesh, made once for every row.
  const engine::MeshHandle ballMesh = engine::MeshGenerator::Sphere(Ball::kRegularRadius, 24, 16);
  runtime.TemplateRegistry().Register(kRowTemplate,
                                      [ballMesh](engine::SceneObject& root) { BuildRow(root, ballMesh); });
}

ListBalls& BallPickerBuilder::Build(engine::SceneObject& parent, engine::Button* buttonShowBalls) {
  engine::Runtime& world = parent.World();
  if (!world.TemplateRegistry().Has(kRowTemplate))
    RegisterRowTemplate(world);
  engine::ScrollRect& scroll = engine::UiBuilder::CreateScrollView(parent, kListName, Box::Fill());
  // The drop-down's panel shows through; the invisible image still catches drags between rows.
  scroll.Owner().GetComponent<engine::Image>()->SetColor(engine::Color::Clear());
  scroll.SetHorizontal(false);
  scroll.SetVertical(true);
  scroll.SetScrollSensitivity(kRowHeight / 2.0f);
  auto& list = scroll.Content()->Owner().AddComponent<ListBalls>();
  list.rowTemplate = kRowTemplate;
  list.buttonShowBalls = buttonShowBalls;
  return list;
}

}  // namespace bocce
