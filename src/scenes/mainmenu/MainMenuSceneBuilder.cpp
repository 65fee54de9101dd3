/*
 * Builds the main menu's objects in code and hands references to them to the controller,
 * MainMenuSceneUI, which does the work once the scene runs. Build lays down the court and the
 * canvas, creates the controller early so that buttons can bind to it, then adds the panels from
 * back to front. Helpers create one panel each; some fill the controller's fields themselves,
 * others return what they made for Build to store. Several references are copied from the
 * controller into other components, so each copy has to come after the object it points at exists.
 * Built() is called last, when the wiring is complete.
 */
#include "scenes/mainmenu/MainMenuSceneBuilder.h"

#include <array>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetInterfaces.h"
#include "engine/render/Camera.h"
#include "engine/ui/AppearMotion.h"
#include "engine/ui/Button.h"
#include "engine/ui/ChangeVisibleState.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiBuilder.h"
#include "match/MapTemplates.h"
#include "match/hud/DropDownControl.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelPoints.h"
#include "scenes/mainmenu/ButtonStore.h"
#include "scenes/mainmenu/MainMenuCompactLayout.h"
#include "scenes/mainmenu/MainMenuSceneUI.h"
#include "scenes/mainmenu/MenuFlyover.h"
#include "scenes/mainmenu/PanelDailyBonus.h"
#include "scenes/shared/ButtonEarnCoins.h"
#include "scenes/shared/SceneWidgets.h"
#include "services/UiScaleSetting.h"

namespace bocce {

namespace {

using engine::TextAnchor;
using engine::UiBuilder;
using Keys = Localization::Keys;
using W = SceneWidgets;
using Box = W::Box;

// Canvas units at the 1280x720 reference.
constexpr float kTouch = W::kTouch;
constexpr glm::vec2 kModeButtonSize{420.0f, kTouch};
// Distance between the tops of two rows. Four modes put the last top at 3 * 96 = 288 below the
// first, which leaves 92 of the column's 380 units for that button; a fifth row needs a taller
// column.
constexpr float kModeButtonStep = 96.0f;
constexpr glm::vec2 kDifficultyButtonSize{240.0f, kTouch};
// Rows of the settings, from the box's top: each control a finger's height, 12 units apart.
constexpr glm::vec2 kSettingsBoxSize{760.0f, 640.0f};
// The left margin of the settings. The widest rows are 680 units, so 40 + 680 = 720 leaves the
// same 40 free at the right of the 760 wide box.
constexpr float kSettingsLeft = 40.0f;
// The label is 36 high and so ends at -120, exactly where the input field below it begins.
constexpr float kSettingsNameLabelTop = -84.0f;
constexpr float kSettingsNameTop = -120.0f;
// From the name field on, the rows start 100 units apart; a new row has to keep that step and stay
// clear of the Ok button at the bottom.
constexpr float kSettingsSoundTop = -220.0f;
constexpr float kSettingsScaleTop = -320.0f;
constexpr float kSettingsQualityTop = -420.0f;
constexpr glm::vec2 kBonusBoxSize{560.0f, 300.0f};
// Used both to look the template up and to instantiate it, so it has to match a name that
// MapTemplates registers.
constexpr const char* kMenuMap = "MapSGNight";

// Anchors and pivot all sit in the parent's top left corner, so a position is the offset of the
// element's own top left corner, and a negative y goes down.
Box TopLeft(glm::vec2 position, glm::vec2 size) {
  return Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, position, size};
}

// A hidden element: its components wake only when it is first shown, after its fields are set.
engine::SceneObject& Hidden(engine::SceneObject& object) {
  // Callers wrap the creation itself in this call, so the object is already inactive when they add
  // the first component to it.
  object.SetActive(false);
  return object;
}

// Each ball is a round text glyph in a strip at the bottom of the canvas. The strip is returned
// rather than the balls, so that one SetActive on it hides or shows them together.
engine::SceneObject& BuildMenuBalls(engine::SceneObject& root) {
  engine::SceneObject& balls =
      UiBuilder::CreateRect(root, "MenuBalls", W::AtBottom({0.0f, 24.0f}, {640.0f, 120.0f})).Owner();
  // Two balls of each side and the little ball, as they might lie after a good throw.
  struct Ball {
    float x;
    int size;
    engine::Color color;
  };
  // The x values count from the middle of the 640 wide strip. With cells of 110 the outermost
  // balls reach from -275 to 265, inside the strip's 320 on either side.
  constexpr std::array<Ball, 5> kBalls{{
      {-220.0f, 96, {0.80f, 0.15f, 0.12f, 1.0f}},
      {-110.0f, 96, {0.15f, 0.30f, 0.80f, 1.0f}},
      {0.0f, 44, {0.98f, 0.86f, 0.20f, 1.0f}},
      {100.0f, 96, {0.80f, 0.15f, 0.12f, 1.0f}},
      {210.0f, 96, {0.15f, 0.30f, 0.80f, 1.0f}},
  }};
  int index = 0;
  for (const Ball& ball : kBalls) {
    // The index goes up before it is used, so the names run from "Ball1" to "Ball5".
    engine::Text& text = UiBuilder::CreateText(balls, "Ball" + std::to_string(++index),
                                               Box::At({0.5f, 0.5f}, {ball.x, 0.0f}, {110.0f, 110.0f}),
                                               "\u25CF", ball.size, TextAnchor::MiddleCenter, ball.color);
    // Decoration must not catch the pointer, or it would swallow presses meant for whatever lies
    // under it.
    text.SetRaycastTarget(false);
  }
  return balls;
}

// A mode card: a large face with the mode's icon beside its name.
engine::Button& ModeButton(engine::SceneObject& column, const std::string& name, int row, Keys key,
                           const std::string& fallback, GameIcons::Icon icon) {
  // Rows count from 0 at the top of the column: row 2 lies at -2 * 96 = -192.
  engine::Button& button = W::IconButton(
      column, name, W::AtTop({0.0f, -row * kModeButtonStep}, kModeButtonSize), key, fallback, icon, 32);
  if (auto* face = button.Owner().GetComponent<engine::Image>())
    face->SetRounded(GameTheme::Get().radiusLarge, 2);
  return button;
}

// Creates the settings panel hidden, fills the controller's references to its inputs and connects
// their events. The values given here are placeholders: the controller writes the stored ones into
// the controls when the menu is shown. The panel is returned so that Build can wrap it in the
// component that shows and hides it.
engine::SceneObject& BuildSettings(engine::SceneObject& root, MainMenuSceneUI& ui) {
  engine::SceneObject& object = Hidden(UiBuilder::CreateRect(root, "PanelSettings", Box::Fill()).Owner());
  object.AddComponent<engine::Image>().SetColor(W::kBackdrop);
  engine::SceneObject& box = W::FramedBox(object, "SettingsFrame", {0.0f, 0.0f}, kSettingsBoxSize);
  // FramedBox returns the inner box that takes the content; its parent is the frame. The motion
  // goes on the frame, so the full-screen backdrop behind it takes no part.
  box.Parent()->AddComponent<engine::AppearMotion>();
  W::LocalizedText(box, "Caption", W::AtTop({0.0f, -20.0f}, {600.0f, 56.0f}), Keys::MainMenuScene_Settings,
                   "Settings", 36)
      .SetFont(GameTheme::Get().DisplayFont());
  W::LocalizedText(box, "LabelPlayerName", TopLeft({kSettingsLeft, kSettingsNameLabelTop}, {680.0f, 36.0f}),
                   Keys::MainMenuScene_Settings_PlayerName_Label, "Your name", 24, TextAnchor::MiddleLeft);
  engine::InputField& name = UiBuilder::CreateInputField(
      box, "InputPlayerName", TopLeft({kSettingsLeft, kSettingsNameTop}, {680.0f, kTouch}),
      W::Localized(Keys::MainMenuScene_Settings_PlayerName_Edit, "Enter your name"), 28);
  engine::Toggle& sound = UiBuilder::CreateToggle(
      box, "TogglePlaySound", TopLeft({kSettingsLeft, kSettingsSoundTop}, {330.0f, kTouch}),
      W::Localized(Keys::MainMenuScene_Settings_PlaySound, "Sound"), true, 28);
  // Shares the row with the sound toggle: that one ends at 40 + 330 = 370, this one starts 20
  // further on and ends at 720, the right edge of the rows.
  engine::Toggle& music =
      UiBuilder::CreateToggle(box, "TogglePlayMusic", TopLeft({390.0f, kSettingsSoundTop}, {330.0f, kTouch}),
                              W::Localized(Keys::MainMenuScene_Settings_PlayMusic, "Music"), true, 28);
  // The UI scale: one of three, "ToggleUiScale100" ... "ToggleUiScale150", applied at a click.
  W::LocalizedText(box, "LabelUiScale", TopLeft({kSettingsLeft, kSettingsScaleTop}, {200.0f, kTouch}),
                   Keys::MainMenuScene_Settings_UiScale, "UI size", 24, TextAnchor::MiddleLeft);
  engine::ToggleGroup& scales = box.AddComponent<engine::ToggleGroup>();
  // The toggles start at 250, 410 and 570 and are 150 wide, so the last one ends at 720 like the
  // other rows. The label before them ends at 240.
  float x = 250.0f;
  for (std::size_t i = 0; i < UiScaleSetting::kChoices.size(); ++i, x += 160.0f) {
    const int percent = UiScaleSetting::kChoices[i];
    // Created switched off, whatever the current scale is; the controller marks the one in force
    // when the menu is shown.
    engine::Toggle& toggle = UiBuilder::CreateToggle(box, "ToggleUiScale" + std::to_string(percent),
                                                     TopLeft({x, kSettingsScaleTop}, {150.0f, kTouch}),
                                                     std::to_string(percent) + " %", false, 24);
    toggle.SetGroup(&scales);
    // Stored under the index of its choice, because the controller pairs toggle i with
    // kChoices[i]. The array holds three, so a longer list of choices needs a larger array too.
    ui.toggleUiScale[i] = engine::Ref<engine::Toggle>(toggle);
  }
  // The graphics quality: a label and a button that steps through the levels.
  UiBuilder::CreateText(box, "LabelGraphicsQuality",
                        TopLeft({kSettingsLeft, kSettingsQualityTop}, {300.0f, kTouch}), "Graphics", 28,
                        TextAnchor::MiddleLeft, W::kInk);
  // "Medium" only stands here until the controller writes the level taken from the profile.
  engine::Button& quality = UiBuilder::CreateButton(
      box, "ButtonGraphicsQuality", TopLeft({410.0f, kSettingsQualityTop}, {310.0f, kTouch}), "Medium", 28);
  // The caption is a child object of the button. If it is not found the reference stays empty, and
  // the controller then skips updating the label.
  if (engine::SceneObject* label = quality.Owner().FindChild("Text"))
    ui.textGraphicsQuality = engine::Ref<engine::Text>(label->GetComponent<engine::Text>());
  engine::Button& ok = W::LocalizedButton(
      box, "ButtonSettingsOk", W::AtBottom({0.0f, 20.0f}, {200.0f, kTouch}), Keys::String_Ok, "Ok");
  // Lets the back key press Ok, so leaving that way runs the same checks and the same save as a
  // click.
  ok.Owner().AddComponent<engine::KeyboardBack>();
  ui.inputPlayerName = engine::Ref<engine::InputField>(name);
  ui.togglePlaySound = engine::Ref<engine::Toggle>(sound);
  ui.togglePlayMusic = engine::Ref<engine::Toggle>(music);
  ok.OnClick().Connect(&ui, &MainMenuSceneUI::HideSettings);
  quality.OnClick().Connect(&ui, &MainMenuSceneUI::NextGraphicsQuality);
  // Music reacts at the change itself, while the sound toggle has no listener and is read only
  // when the panel closes. The new value is ignored here because PlayMusic reads the toggle.
  music.OnValueChanged().Connect(&ui, [](MainMenuSceneUI& menu, bool) { menu.PlayMusic(); });
  for (std::size_t i = 0; i < UiScaleSetting::kChoices.size(); ++i) {
    // Captured by value below, since the listener runs long after this loop variable is gone.
    const int percent = UiScaleSetting::kChoices[i];
    ui.toggleUiScale[i]->OnValueChanged().Connect(&ui, [percent](MainMenuSceneUI& menu, bool on) {
      // Choosing another scale also switches the old toggle off. Only the one going on may set the
      // scale, or the old value could be applied as well.
      if (on)
        menu.SetUiScale(percent);
    });
  }
  return object;
}

// The store button at the lower right, with its badge "NotifyImage" on its upper right corner.
ButtonStore& BuildStoreButton(engine::SceneObject& root) {
  engine::Button& button =
      W::IconButton(root, "ButtonStore", Box::At({1.0f, 0.0f}, {-16.0f, 24.0f}, {260.0f, kTouch}),
                    Keys::String_Store, "Store", GameIcons::Icon::Store, 32);
  if (auto* face = button.Owner().GetComponent<engine::Image>())
    face->SetColor(GameTheme::Get().success.fill);
  // Over the corner, and still 10 units inside the screen's right edge.
  engine::Image& badge = UiBuilder::CreateCard(button.Owner(), "NotifyImage",
                                               Box::At({1.0f, 1.0f}, {6.0f, 10.0f}, {34.0f, 34.0f}),
                                               GameTheme::Get().danger.fill, 17.0f, 1);
  // Neither the badge nor its mark takes the pointer, so a press on that corner still reaches the
  // store button underneath.
  badge.SetRaycastTarget(false);
  UiBuilder::CreateText(badge.Owner(), "Text", Box::Fill(), "!", 26, TextAnchor::MiddleCenter,
                        GameTheme::Get().danger.onFill)
      .SetRaycastTarget(false);
  // The badge starts hidden; ButtonStore receives the reference to it below.
  badge.Owner().SetActive(false);
  ButtonStore& store = button.Owner().AddComponent<ButtonStore>();
  store.notifyImage = engine::Ref<engine::Image>(badge);
  return store;
}

// The court behind the menu: the garden by night, seen by a camera flying slowly around it, under
// a pine veil that keeps the menu's words legible on it.
void BuildCourtBehind(engine::Runtime& runtime) {
  // The registry can outlive one visit to the menu. The check keeps a second build from
  // registering the templates again, and it has to come before Instantiate, which needs the name.
  if (!runtime.TemplateRegistry().Has(kMenuMap))
    MapTemplates::Register(runtime);
  runtime.Instantiate(kMenuMap);
  engine::SceneObject& eye = runtime.CreateObject("MenuCamera");
  engine::Camera& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(45.0f);
  camera.SetNearClipPlane(0.1f);
  camera.SetFarClipPlane(300.0f);
  // Sits on the camera's own object, so that moving this object moves the view.
  eye.AddComponent<MenuFlyover>();
}

// Same structure as the settings: a hidden full-screen backdrop with a framed box in it. The
// PanelDailyBonus component goes on the backdrop object, and its fields are set while that object
// is still inactive.
PanelDailyBonus& BuildDailyBonus(engine::SceneObject& root) {
  engine::SceneObject& object = Hidden(UiBuilder::CreateRect(root, "PanelDailyBonus", Box::Fill()).Owner());
  object.AddComponent<engine::Image>().SetColor(W::kBackdrop);
  engine::SceneObject& box = W::FramedBox(object, "DailyBonusFrame", {0.0f, 0.0f}, kBonusBoxSize);
  box.Parent()->AddComponent<engine::AppearMotion>();
  W::LocalizedText(box, "Caption", W::AtTop({0.0f, -24.0f}, {520.0f, 56.0f}), Keys::PanelDailyBonus_Caption,
                   "Daily bonus", 36)
      .SetFont(GameTheme::Get().DisplayFont());
  // Left empty because the amount is drawn only when the controller offers the bonus and passes it
  // to the panel.
  engine::Text& coins =
      UiBuilder::CreateText(box, "TextDailyBonus", W::Centred({0.0f, 10.0f}, {520.0f, 80.0f}), "", 40,
                            TextAnchor::MiddleCenter, W::kInk);
  engine::Button& ok = W::LocalizedButton(
      box, "ButtonDailyBonusOk", W::AtBottom({0.0f, 24.0f}, {200.0f, kTouch}), Keys::String_Ok, "Ok");
  ok.Owner().AddComponent<engine::KeyboardBack>();
  PanelDailyBonus& panel = object.AddComponent<PanelDailyBonus>();
  panel.textCoins = engine::Ref<engine::Text>(coins);
  panel.buttonOk = engine::Ref<engine::Button>(ok);
  return panel;
}

// A device that shows the game no network interface (a browser page) cannot look for players
// nearby: the button stays in its place, greyed, and says why.
void ExplainNoLocalNetwork(engine::Button& local) {
  // With at least one interface listed the button is left as it was made, and no note is added.
  if (!engine::NetInterfaces::List().empty())
    return;
  local.SetInteractable(false);
  // The note lies inside the button, below its name: 22 high and centred 27 under the middle, it
  // covers -16 to -38. Its 410 units fit the button's width of 420.
  UiBuilder::CreateText(local.Owner(), "TextNoLocalNetwork", W::Centred({0.0f, -27.0f}, {410.0f, 22.0f}),
                        "A browser cannot look for devices on the network", 15, TextAnchor::MiddleCenter,
                        W::kLightInk);
}

}  // namespace

// Only stores the function under the scene's name; nothing is built until the scene manager calls
// it. The reference that Build returns is dropped here.
void MainMenuSceneBuilder::Register(engine::Runtime& runtime) {
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

// The order matters twice: children added to the canvas later cover earlier ones, and references
// can be copied only after they are set.
MainMenuSceneUI& MainMenuSceneBuilder::Build(engine::Runtime& runtime) {
  BuildCourtBehind(runtime);
  engine::SceneObject& root = W::SceneCanvas(runtime, kCanvasName, false);
  // The veil over the court.
  UiBuilder::CreatePanel(root, "Background", Box::Fill(), Srgb(0x0E2A23, 0.62f));
  // The controller gets an object of its own outside the canvas. It has to exist before the
  // buttons, whose click handlers are bound to its address.
  MainMenuSceneUI& ui = runtime.CreateObject("MainMenuSceneUI").AddComponent<MainMenuSceneUI>();

  engine::SceneObject& title = W::Logo(root, W::AtTop({0.0f, -14.0f}, {700.0f, 110.0f}), 88);
  ui.menuBalls = engine::Ref<engine::SceneObject>(BuildMenuBalls(root));
  ui.panelPoints = engine::Ref<PanelPoints>(W::BuildPanelPoints(root));

  // The main column, and the difficulties beside it (hidden with it).
  engine::SceneObject& column =
      UiBuilder::CreateRect(root, "PanelButtons", W::Centred({-150.0f, -20.0f}, {440.0f, 380.0f})).Owner();
  // This button gets no click handler of its own below: the DropDownControl that receives it opens
  // the difficulties, and the choice made there starts the game.
  engine::Button& singlePlayer = ModeButton(column, "ButtonSinglePlayer", 0, Keys::MainMenuScene_SP,
                                            "Single player", GameIcons::Icon::SinglePlayer);
  engine::Button& tutorial = ModeButton(column, "ButtonTutorial", 1, Keys::MainMenuScene_SP_Tutorial,
                                        "Tutorial", GameIcons::Icon::Tutorial);
  engine::Button& local = ModeButton(column, "ButtonLocal", 2, Keys::MainMenuScene_MP_Local, "Local network",
                                     GameIcons::Icon::LocalNetwork);
  engine::Button& online =
      ModeButton(column, "ButtonOnline", 3, Keys::MainMenuScene_MP_Global, "Online", GameIcons::Icon::Online);
  online.OnClick().Connect(&ui, &MainMenuSceneUI::StartGlobalLobby);
  local.OnClick().Connect(&ui, &MainMenuSceneUI::StartLocalLobby);
  ExplainNoLocalNetwork(local);
  tutorial.OnClick().Connect(&ui, &MainMenuSceneUI::StartTutorial);

  // A child of the column, so its offset counts from the column's middle. The column reaches 220
  // to the right and this panel starts at 400 - 130 = 270, a gap of 50.
  engine::RectTransform& difficulties =
      UiBuilder::CreateRect(column, "PanelDifficulty", W::Centred({400.0f, 0.0f}, {260.0f, 380.0f}));
  struct Difficulty {
    const char* object;
    const char* difficulty;
    Keys key;
    const char* fallback;
  };
  // The second string is the fixed name handed to the game manager and must not be translated. The
  // last one is only the text shown when the key has no translation.
  constexpr std::array<Difficulty, 3> kDifficulties{{
      {"ButtonEasy", "Easy", Keys::MainMenuScene_SP_Easy, "Easy"},
      {"ButtonMedium", "Medium", Keys::MainMenuScene_SP_Medium, "Medium"},
      {"ButtonHard", "Hard", Keys::MainMenuScene_SP_Hard, "Hard"},
  }};
  int row = 0;
  for (const Difficulty& d : kDifficulties) {
    // The tops are 0, -96 and -192. As panel and column are both 380 high and centred alike, each
    // difficulty lines up with a mode button.
    engine::Button& button = W::LocalizedButton(
        difficulties.Owner(), d.object, W::AtTop({0.0f, -(row++) * kModeButtonStep}, kDifficultyButtonSize),
        d.key, d.fallback, 30);
    W::MakeSecondary(button);
    // A copy for the listener to own: d refers into an array that is gone once Build returns, long
    // before a click.
    const std::string difficulty = d.difficulty;
    button.OnClick().Connect(&ui,
                             [difficulty](MainMenuSceneUI& menu) { menu.StartSinglePlayer(difficulty); });
  }
  difficulties.Owner().SetActive(false);
  // Two of these controls exist. This one is given the button that opens it; the one for the tools
  // has no button and is switched by the controller.
  DropDownControl& difficultyDropDown = root.AddComponent<DropDownControl>();
  difficultyDropDown.button = engine::Ref<engine::Button>(singlePlayer);
  difficultyDropDown.dropDown = engine::Ref<engine::RectTransform>(difficulties);
  // Lets the controller hide and show the whole column in one call. The flag is true because the
  // column starts visible; the settings panel further down is built hidden and passes false.
  ui.panel = engine::Ref<engine::ChangeVisibleState>(ui.Owner().AddComponent<engine::ChangeVisibleState>(
      std::vector<engine::Ref<engine::SceneObject>>{engine::Ref<engine::SceneObject>(column)}, true));

  // The tools at the top left: open in the menu, closed while the settings are open.
  engine::RectTransform& tools = UiBuilder::CreateRect(
      root, "PanelTools", Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {16.0f, -16.0f}, {520.0f, kTouch}});
  engine::Button& settings =
      W::IconButton(tools.Owner(), "ButtonSettings",
                    Box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {220.0f, kTouch}},
                    Keys::MainMenuScene_Settings, "Settings", GameIcons::Icon::Settings, 26);
  W::MakeSecondary(settings);
  settings.OnClick().Connect(&ui, &MainMenuSceneUI::ShowSettings);
  // The settings button is 220 wide from the left edge, so an offset of 240 leaves 20 between the
  // two.
  ButtonEarnCoins& earnCoins = W::BuildEarnCoins(tools.Owner(), {240.0f, 0.0f});
  DropDownControl& toolsDropDown = ui.Owner().AddComponent<DropDownControl>();
  toolsDropDown.dropDown = engine::Ref<engine::RectTransform>(tools);
  ui.dropDown = engine::Ref<DropDownControl>(toolsDropDown);

  BuildStoreButton(root);

  MainMenuCompactLayout& compact = root.AddComponent<MainMenuCompactLayout>();
  compact.title = engine::Ref<engine::SceneObject>(title);
  // Copies the reference as it is now, so the balls must have been built and stored before this
  // point.
  compact.menuBalls = ui.menuBalls;
  compact.column = engine::Ref<engine::RectTransform>(column.GetComponent<engine::RectTransform>());
  // Listed from top to bottom, in the order of their rows in the column.
  for (engine::Button* button : {&singlePlayer, &tutorial, &local, &online})
    compact.buttons.emplace_back(button->Owner().GetComponent<engine::RectTransform>());

  engine::SceneObject& settingsPanel = BuildSettings(root, ui);
  ui.panelSettings =
      engine::Ref<engine::ChangeVisibleState>(ui.Owner().AddComponent<engine::ChangeVisibleState>(
          std::vector<engine::Ref<engine::SceneObject>>{engine::Ref<engine::SceneObject>(settingsPanel)},
          false));

  ui.panelDailyBonus = engine::Ref<PanelDailyBonus>(BuildDailyBonus(root));
  // A full-screen cover, inactive until something has to wait; the controller hands it to the
  // advertisement call.
  engine::SceneObject& loading = Hidden(UiBuilder::CreateRect(root, "PanelLoading", Box::Fill()).Owner());
  loading.AddComponent<engine::Image>().SetColor(W::kBackdrop);
  UiBuilder::CreateText(loading, "Text", Box::Fill(), "...", 64, TextAnchor::MiddleCenter, W::kLightInk);
  ui.panelLoading = engine::Ref<engine::SceneObject>(loading);
  // Last, so that the question covers everything.
  ui.panelMessage = engine::Ref<PanelMessage>(MatchPanelsBuilder::BuildPanelMessage(root));
  // Set here and not where the button is made, because the message and loading panels did not
  // exist yet and the copies would have been empty.
  earnCoins.panelPoints = ui.panelPoints;
  earnCoins.panelMessage = ui.panelMessage;
  earnCoins.panelLoading = ui.panelLoading;
  earnCoins.menuBalls = ui.menuBalls;

  W::AddSounds(runtime);
  // Tells the controller that its fields are complete. Any reference assigned after this call
  // could be missed.
  ui.Built();
  return ui;
}

}  // namespace bocce
