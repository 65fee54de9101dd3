/*
 * Assembles the lobby's object tree in code and wires it to its controller. Build creates the
 * controller first, then each panel, and stores in the controller a reference to every object it
 * will later show, hide or write to. Button handlers hold a Ref to the controller, not a bare
 * pointer. Host entries are not built here up front: the controller receives BuildItem as a
 * function and calls it for each host it lists. Built() comes last, once all those references are
 * set.
 */
#include "scenes/lobby/LobbySceneBuilder.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "net/MatchMaker.h"
#include "net/NetworkDiscoveryClient.h"
#include "scenes/lobby/ItemServerInfo.h"
#include "scenes/lobby/LobbySceneUI.h"
#include "scenes/shared/SceneWidgets.h"
#include "services/AudioManager.h"

namespace bocce {

using engine::TextAnchor;
using engine::UiBuilder;
using Keys = Localization::Keys;
using W = SceneWidgets;
using Box = W::Box;

namespace {

// A line of text as wide as the canvas less 40 units on each side, `top` below its top: long
// instructions wrap on a narrow canvas instead of running off it.
Box AcrossTop(float top, float height) {
  // The anchors span the parent's full width, so the -80 is added to that width: on a canvas 800
  // units wide the line is 720 wide, centred by the 0.5 pivot. Both vertical anchors are at the
  // top, so `height` is the plain height and `top` must be negative to go down.
  return Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, top}, {-80.0f, height}};
}

}  // namespace

void LobbySceneBuilder::Register(engine::Runtime& runtime) {
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

ItemServerInfo& LobbySceneBuilder::BuildItem(engine::SceneObject& list) {
  // Anchor and pivot are both the list's top left corner, so the controller can place an entry by
  // a plain offset down from the top: 0, -100, -200.
  engine::Button& plate = UiBuilder::CreateButton(
      list, "ItemServerInfo", Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, kItemSize}, "", 28);
  engine::SceneObject& item = plate.Owner();
  // The entry shows its own "Label" instead, so a "Text" child of the button is switched off.
  if (engine::SceneObject* unused = item.FindChild("Text"))
    unused->SetActive(false);
  engine::Text& label =
      UiBuilder::CreateText(item, "Label", Box::Fill(), "", 28, TextAnchor::MiddleCenter, W::kInk);
  // The label fills the whole plate; it is kept out of raycasts so that a tap lands on the button
  // beneath it.
  label.SetRaycastTarget(false);
  // The component still has no host at this point: the caller must give it one before its Start
  // writes the label.
  ItemServerInfo& entry = item.AddComponent<ItemServerInfo>();
  entry.label = engine::Ref<engine::Text>(label);
  return entry;
}

LobbySceneUI& LobbySceneBuilder::Build(engine::Runtime& runtime) {
  engine::SceneObject& root = W::SceneCanvas(runtime, kCanvasName);
  LobbySceneUI& ui = runtime.CreateObject("LobbySceneUI").AddComponent<LobbySceneUI>();
  // The click handlers below capture this reference and test it, so a click after the controller
  // is gone does not reach it.
  const engine::Ref<LobbySceneUI> self(ui);

  engine::SceneObject& global = UiBuilder::CreateRect(root, "PanelGlobal", Box::Fill()).Owner();
  engine::Text& progress =
      UiBuilder::CreateText(global, "TextMatchmakerProgress", W::Centred({0.0f, 40.0f}, {1000.0f, 300.0f}),
                            "", 40, TextAnchor::MiddleCenter, W::kLightInk);
  ui.textMatchmakerProgress = engine::Ref<engine::Text>(progress);
  ui.panelGlobal = engine::Ref<engine::SceneObject>(global);

  engine::SceneObject& local = UiBuilder::CreateRect(root, "PanelLocal", Box::Fill()).Owner();
  engine::Text& instructions =
      W::LocalizedText(local, "TextInstructions", AcrossTop(-60.0f, 120.0f),
                       Keys::LobbyScene_Local_Instructions, "", 30, TextAnchor::MiddleCenter, W::kLightInk);
  ui.textInstructions = engine::Ref<engine::Text>(instructions);
  engine::Text& status = W::LocalizedText(local, "TextLocalServers", AcrossTop(-150.0f, 60.0f),
                                          Keys::LobbyScene_Local_SearchingForGames, "Searching for games...",
                                          30, TextAnchor::MiddleCenter, W::kLightInk);
  ui.textLocalServers = engine::Ref<engine::Text>(status);
  // Entries hang down from the list's top edge, in a view from under the status line to above the
  // host button that scrolls when they do not fit and clips what lies outside it.
  engine::ScrollRect& scroll = UiBuilder::CreateScrollView(local, "ScrollLocalServers",
                                                           Box{{0.5f, 0.0f},
                                                               {0.5f, 1.0f},
                                                               {0.5f, 1.0f},
                                                               {0.0f, -kListTop},
                                                               {kItemSize.x, -(kListTop + kListBottom)}});
  // The view's height is the panel's less 220 and 152: on a panel 720 units high it is 348, room
  // for three entries and part of a fourth. The Image is used without a check, so CreateScrollView
  // must have put one on this object.
  scroll.Owner().GetComponent<engine::Image>()->SetColor(engine::Color::Clear());
  scroll.SetHorizontal(false);
  scroll.SetVertical(true);
  scroll.SetScrollSensitivity(kItemHeight / 2.0f);
  engine::RectTransform& list = *scroll.Content();
  list.Owner().SetName("ListLocalServers");
  ui.listLocalServers = engine::Ref<engine::RectTransform>(list);
  // The step from one entry to the next, not the plate's height: plates are 92 units high, which
  // leaves a gap of 8.
  ui.itemHeight = kItemHeight;
  ui.itemServerInfoTemplate = [](engine::SceneObject& parent) -> ItemServerInfo& {
    return BuildItem(parent);
  };
  engine::Button& host =
      W::LocalizedButton(local, "ButtonStartHost", Box::At({1.0f, 0.0f}, {-24.0f, 24.0f}, {420.0f, 96.0f}),
                         Keys::LobbyScene_Local_StartServer, "Host a game", 34);
  host.OnClick().Connect([self] {
    if (AudioManager* audio = AudioManager::Instance())
      audio->PlayButtonClick();
    if (self)
      self->StartHost();
  });
  ui.buttonStartHost = engine::Ref<engine::Button>(host);
  // Hidden until OnShown, which turns it on in the local-network mode only and shows the other
  // panel in the remaining modes.
  local.SetActive(false);
  ui.panelLocal = engine::Ref<engine::SceneObject>(local);

  // The host's announcer and the joiner's listener live as long as the lobby. The one-player host
  // of single player and the tutorial is started by the lobby's own routine.
  engine::SceneObject& discovery = runtime.CreateObject("MatchMaker");
  MatchMaker& matchMaker = discovery.AddComponent<MatchMaker>();
  // LobbySceneUI calls StartHost or StartMatchMaker itself, at the moment its mode needs it.
  matchMaker.startByMode = false;
  // No reference is stored for the listener: the controller reaches it through
  // NetworkDiscoveryClient::Instance().
  discovery.AddComponent<NetworkDiscoveryClient>();
  ui.matchMaker = engine::Ref<MatchMaker>(matchMaker);

  engine::Button& exit = W::LocalizedButton(
      root, "ButtonExit", Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {24.0f, 24.0f}, {240.0f, W::kTouch}},
      Keys::String_MainMenu, "Main menu");
  exit.Owner().AddComponent<engine::KeyboardBack>();
  exit.OnClick().Connect(self, &LobbySceneUI::Back);
  W::AddSounds(runtime);
  // Keep this after the wiring above, since the controller's OnShown works from these references.
  ui.Built();
  return ui;
}

}  // namespace bocce
