/*
 * Runs the map choice on both devices. OnShown creates the entries, and Update then works every
 * frame from one value, the chosen template name: the host's press sets it, the host copies it to
 * the synced object, and the guest reads it back from there. From that name Update sets the game's
 * current template, the label, the highlight and, for the guest, the list's position. StartGame
 * relies on the template that Update has set.
 */
#include "scenes/mapchoice/MapChoiceSceneUI.h"

#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "net/GameNetworkLobbyManager.h"
#include "scenes/mapchoice/ItemBocceMap.h"
#include "scenes/mapchoice/MapChoiceSync.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"
#include "services/SceneNames.h"

namespace bocce {

void MapChoiceSceneUI::OnShown() {
  GameManager* gm = GameManager::Instance();
  if (gm->IsTutorial()) {
    // The template is set before the scene change, because the match builds its court from it.
    // Returning here leaves the list unbuilt.
    gm->SetCurrentBocceMapTemplate(bocceMapTutorialTemplate);
    GameNetworkLobbyManager::ChangeSceneEverywhere(SceneNames::kMatch);
    return;
  }
  const bool host = LocalPlayerRole::IsHost();
  // Two devices: the choice travels in the networked state the host spawns here.
  engine::NetworkManager* network = engine::NetworkManager::Of(World());
  // Spawned only by a host that is serving at least one connection. Otherwise Update finds no
  // synced object and works from the local name alone.
  if (host && gm->IsMp() && network && network->IsServer() && !network->Connections().empty())
    network->Spawn(MapChoiceSync::kTemplate);
  if (!host) {
    if (engine::Button* start = buttonStartGame.Get())
      start->Owner().SetActive(false);
    if (engine::Text* label = labelScene.Get())
      label->SetText(
          Localization::GetString(Localization::Keys::InitScene_InstructionsWaitForServer).value_or(""));
  }

  engine::RectTransform* list = listBocceMaps.Get();
  if (!list || !itemBocceMap)
    return;
  // The list was built with no height. Giving it the rows' total, such as 5 x 114 = 570, lets the
  // scroll view know how far it extends.
  list->SetSizeDelta({0.0f, itemHeight * static_cast<float>(bocceMapTemplates.size())});
  listHome_ = list->AnchoredPosition();
  float top = 0.0f;
  for (const MapTemplates::Listing& map : bocceMapTemplates) {
    ItemBocceMap& item = itemBocceMap(list->Owner());
    item.SetBocceMap(map);
    if (host) {
      const engine::Ref<MapChoiceSceneUI> self(this);
      // The handler outlives this loop, so it takes its own copy of the name.
      const std::string name = map.templateName;
      if (engine::Button* button = item.Owner().GetComponent<engine::Button>()) {
        button->OnClick().Connect([self, name] {
          if (AudioManager* audio = AudioManager::Instance())
            audio->PlayButtonClick();
          if (self)
            self->OnSelectScene(name);
        });
      }
      // The host begins with the first map chosen. A guest's name stays empty until the synced one
      // arrives, and Update does nothing visible until then.
      if (bocceMapName_.empty())
        bocceMapName_ = map.templateName;
    }
    // Rows hang downward from the list's top: 0, -114, -228 with a height of 114.
    if (auto* rect = item.Owner().GetComponent<engine::RectTransform>())
      rect->SetAnchoredPosition({0.0f, top});
    top -= itemHeight;
    items_.emplace_back(item);
  }
}

// Just stores the name; the next Update passes it on and moves the highlight.
void MapChoiceSceneUI::OnSelectScene(const std::string& mapName) {
  if (LocalPlayerRole::IsHost())
    bocceMapName_ = mapName;
}

void MapChoiceSceneUI::Update() {
  if (MapChoiceSync* sync = MapChoiceSync::Current()) {
    if (LocalPlayerRole::IsHost())
      sync->SetBocceMapName(bocceMapName_);
    else
      bocceMapName_ = sync->BocceMapName();
  }
  if (bocceMapName_.empty())
    return;
  const MapTemplates::Listing* chosen = nullptr;
  for (const MapTemplates::Listing& map : bocceMapTemplates) {
    if (map.templateName == bocceMapName_) {
      chosen = &map;
      break;
    }
  }
  // A name outside this device's list leaves the choice empty and highlights nothing.
  GameManager::Instance()->SetCurrentBocceMapTemplate(chosen ? chosen->templateName : std::string());
  if (!chosen)
    return;
  if (engine::Text* label = labelScene.Get())
    label->SetText(chosen->text);
  for (const engine::Ref<ItemBocceMap>& item : items_) {
    if (item && item->MapName() == bocceMapName_) {
      // Select clears and recolours the entries, so it runs when the choice changes and not on
      // every frame.
      if (!item->Selected())
        item->Select();
      if (!LocalPlayerRole::IsHost())
        ScrollTo(*item);
      break;
    }
  }
}

void MapChoiceSceneUI::ScrollTo(const ItemBocceMap& item) {
  engine::RectTransform* list = listBocceMaps.Get();
  const auto* rect = item.Owner().GetComponent<engine::RectTransform>();
  if (!list || !rect)
    return;
  // Entries hang down from the list's top (the first at 0): raising the list by the entry's
  // depth puts the entry where the first one was. The scrolling list must not pull it back.
  if (engine::ScrollRect* scroll = scrollBocceMaps.Get())
    scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  // For the third entry, at y = -228, the list goes to its home height plus 228. Starting from the
  // home position each time keeps repeated calls from adding up.
  list->SetAnchoredPosition({listHome_.x, listHome_.y - rect->AnchoredPosition().y});
}

void MapChoiceSceneUI::StartGame() {
  // The second test also stops a name that Update did not find in this device's list.
  if (bocceMapName_.empty() || GameManager::Instance()->CurrentBocceMapTemplate().empty())
    return;
  GameNetworkLobbyManager::ChangeSceneEverywhere(SceneNames::kMatch);
}

void MapChoiceSceneUI::OnBack() {
  GameNetworkLobbyManager::Shutdown();
  BackToMainMenu();
}

}  // namespace bocce
