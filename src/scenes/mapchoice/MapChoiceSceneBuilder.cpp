/*
 * Lays out the map-choice scene in code and hands its widgets to the controller. Build makes the
 * canvas and controller, then the clipped scrolling list and the column of buttons, and calls
 * Built once the references are set. The list stays empty here: the controller gets the maps, the
 * row height and a function wrapping BuildItem, and creates the entries itself. Button handlers
 * reach the controller through a reference rather than a raw pointer.
 */
#include "scenes/mapchoice/MapChoiceSceneBuilder.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/MapTemplates.h"
#include "scenes/mapchoice/ItemBocceMap.h"
#include "scenes/mapchoice/MapChoiceSceneUI.h"
#include "scenes/shared/SceneWidgets.h"
#include "services/AudioManager.h"
#include "services/MapList.h"

namespace bocce {

namespace {

using engine::TextAnchor;
using engine::UiBuilder;
using Keys = Localization::Keys;
using W = SceneWidgets;
using Box = W::Box;

// Taken off the plate's height, not added to the row step: rows are 114 apart and plates 106 high,
// which leaves 8 between them.
constexpr float kItemGap = 8.0f;
// The buttons' column at the right: Start, Main menu and the chosen map's name above them.
constexpr float kButtonsWidth = 320.0f;
constexpr float kSide = 40.0f;
// The pictures are 16:9, as the court is seen from its throwing end.
constexpr glm::vec2 kPictureSize{168.0f, 94.5f};

// Both anchors and the pivot sit in the parent's top left corner, so a position of (40, -24) means
// 40 to the right and 24 down.
Box TopLeft(glm::vec2 position, glm::vec2 size) {
  return Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, position, size};
}

}  // namespace

// The scene system gets a function to run on loading. The lambda drops the controller that Build
// returns, which a direct caller can still use.
void MapChoiceSceneBuilder::Register(engine::Runtime& runtime) {
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

// Builds the widgets and leaves text and picture blank; they are filled in when the entry starts
// with its map. A size of 0 across, with anchors at both sides, makes the plate follow the list's
// width.
ItemBocceMap& MapChoiceSceneBuilder::BuildItem(engine::SceneObject& list) {
  // Named once its map is known (MapChoiceSceneUI gives it the map right after this).
  // As wide as the list.
  engine::Button& plate = UiBuilder::CreateButton(list, "ItemBocceMap",
                                                  Box{{0.0f, 1.0f},
                                                      {1.0f, 1.0f},
                                                      {0.0f, 1.0f},
                                                      {0.0f, 0.0f},
                                                      {0.0f, MapChoiceSceneBuilder::kItemHeight - kItemGap}},
                                                  "", 28);
  engine::SceneObject& item = plate.Owner();
  // The button brings its own centred caption, which would lie beside the "Label" made below.
  if (engine::SceneObject* unused = item.FindChild("Text"))
    unused->SetActive(false);
  // A white card (saffron once chosen) with the map's picture in a frame at its left.
  if (auto* image = item.GetComponent<engine::Image>()) {
    image->SetColor(engine::Color::White());
    image->SetRounded(GameTheme::Get().radiusMedium, 2);
  }
  // The frame is 8 units larger than the picture each way, 176 by 102.5, and starts 4 further left
  // (12 against 16). Both are centred vertically, so a border of 4 shows all round. The frame is
  // created first to lie behind the picture.
  engine::Image& frame = UiBuilder::CreateCard(
      item, "MapFrame", Box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {12.0f, 0.0f}, kPictureSize + 8.0f},
      GameTheme::kDeepPine, GameTheme::Get().radiusSmall, 0);
  // The frame, picture and label cover much of the plate; with raycasts off, a press on them
  // reaches the plate's button.
  frame.SetRaycastTarget(false);
  engine::Image& picture = UiBuilder::CreatePanel(
      item, "MapImage", Box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {16.0f, 0.0f}, kPictureSize},
      engine::Color::White());
  picture.SetRaycastTarget(false);
  // The label takes what the picture and its frame leave.
  engine::Text& label = UiBuilder::CreateText(item, "Label",
                                              Box{{0.0f, 0.5f},
                                                  {1.0f, 0.5f},
                                                  {0.0f, 0.5f},
                                                  {kPictureSize.x + 40.0f, 0.0f},
                                                  {-(kPictureSize.x + 52.0f), 80.0f}},
                                              "", 34, TextAnchor::MiddleLeft, W::kInk);
  // The label starts at x = 168 + 40 = 208, which is 20 past the frame's right edge at 188. Its
  // width is the plate's less 220, so it ends 12 short of the plate's right edge.
  label.SetFont(GameTheme::Get().DisplayFont());
  label.SetRaycastTarget(false);
  ItemBocceMap& entry = item.AddComponent<ItemBocceMap>();
  entry.label = engine::Ref<engine::Text>(label);
  entry.mapImage = engine::Ref<engine::Image>(picture);
  return entry;
}

MapChoiceSceneUI& MapChoiceSceneBuilder::Build(engine::Runtime& runtime) {
  engine::SceneObject& root = W::SceneCanvas(runtime, kCanvasName);
  MapChoiceSceneUI& ui = runtime.CreateObject("InitializeSceneUI").AddComponent<MapChoiceSceneUI>();
  // Handlers keep this instead of the bare controller, so they can test whether it still exists
  // when a press arrives.
  const engine::Ref<MapChoiceSceneUI> self(ui);

  W::LocalizedText(root, "Title", TopLeft({40.0f, -24.0f}, {1200.0f, 80.0f}), Keys::InitScene_Instructions,
                   "Choose a map", 40, TextAnchor::MiddleLeft, W::kLightInk)
      .SetFont(GameTheme::Get().DisplayFont());
  // The list scrolls inside a view that clips it under the title (the joining device follows the
  // host's choice by moving it), from 120 units below the top to 24 above the bottom, and from
  // the left margin to the buttons' column, whatever the canvas's size.
  engine::RectTransform& view = UiBuilder::CreateRect(root, "ViewBocceMaps",
                                                      Box{{0.0f, 0.0f},
                                                          {1.0f, 1.0f},
                                                          {0.0f, 1.0f},
                                                          {kSide, -120.0f},
                                                          {-(3.0f * kSide + kButtonsWidth), -144.0f}});
  // The width gives up 440 units: three margins of 40 and the column of 320. On a canvas 1920 wide
  // the view runs from 40 to 1520 and the column starts at 1560, one margin further on.
  view.Owner().AddComponent<engine::RectMask>();
  // As wide as the view but without height, since the number of rows counts only when the
  // controller creates them and sets the size. Anchored at the top, it grows downward.
  engine::RectTransform& list =
      UiBuilder::CreateRect(view.Owner(), "ListBocceMaps",
                            Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
  engine::ScrollRect& scroll = view.Owner().AddComponent<engine::ScrollRect>();
  scroll.SetContent(&list);
  scroll.SetViewport(&view);
  ui.scrollBocceMaps = engine::Ref<engine::ScrollRect>(scroll);

  // The tutorial's map is kept by name alone and gets no row. The others keep the table's order,
  // which decides the order of the rows and which map the host starts with.
  for (const MapList::Entry& entry : MapTemplates::kMaps) {
    if (entry.type == MapList::Type::SGTutorial) {
      ui.bocceMapTutorialTemplate = entry.templateName;
    } else {
      ui.bocceMapTemplates.push_back(MapTemplates::ListingOf(entry));
    }
  }
  ui.listBocceMaps = engine::Ref<engine::RectTransform>(list);
  // The controller steps its rows by this value, so it must match the height BuildItem works from;
  // the field's own default is 100.
  ui.itemHeight = kItemHeight;
  ui.itemBocceMap = [](engine::SceneObject& parent) -> ItemBocceMap& { return BuildItem(parent); };

  // The column is stacked from the bottom right corner: the exit button at 30, Start from 136 to
  // 232, and this label from 260 to 360.
  engine::Text& chosen = UiBuilder::CreateText(
      root, "LabelScene", Box::At({1.0f, 0.0f}, {-kSide, 260.0f}, {kButtonsWidth, 100.0f}), "", 36,
      TextAnchor::MiddleCenter, GameTheme::Get().accent.fill);
  chosen.SetFont(GameTheme::Get().DisplayFont());
  ui.labelScene = engine::Ref<engine::Text>(chosen);
  engine::Button& start =
      W::IconButton(root, "ButtonStartGame", Box::At({1.0f, 0.0f}, {-kSide, 136.0f}, {kButtonsWidth, 96.0f}),
                    Keys::InitScene_Start, "Start", GameIcons::Icon::Play, 36);
  start.OnClick().Connect([self] {
    if (AudioManager* audio = AudioManager::Instance())
      audio->PlayButtonClick();
    if (self)
      self->StartGame();
  });
  ui.buttonStartGame = engine::Ref<engine::Button>(start);
  engine::Button& exit =
      W::IconButton(root, "ButtonExit", Box::At({1.0f, 0.0f}, {-kSide, 30.0f}, {kButtonsWidth, W::kTouch}),
                    Keys::String_MainMenu, "Main menu", GameIcons::Icon::Back);
  W::MakeSecondary(exit);
  exit.Owner().AddComponent<engine::KeyboardBack>();
  exit.OnClick().Connect(self, &MapChoiceSceneUI::Back);
  W::AddSounds(runtime);
  // Comes last, when the lists, the entry function and the widget references that the controller
  // works with are in place.
  ui.Built();
  return ui;
}

}  // namespace bocce
