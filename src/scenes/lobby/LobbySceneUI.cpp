/*
 * Takes the chosen game mode to the point where the map-choice scene can be loaded. OnShown picks
 * the path: a routine for one device, a routine for online play, or, on the local network, a
 * subscription that fills the host list while the host button waits for a press. Each path that
 * hosts ends the same way, waiting until the needed player is ready, then one more frame, then
 * changing the scene everywhere. The list lives in listed_: OnServerFound adds and refreshes
 * entries, Update drops the silent ones, and both restack what is left.
 */
#include "scenes/lobby/LobbySceneUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/GameNetworkLobbyManager.h"
#include "net/MatchMaker.h"
#include "net/NetworkDiscoveryClient.h"
#include "scenes/lobby/ItemServerInfo.h"
#include "scenes/mapchoice/MapChoiceSceneBuilder.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "services/Localization.h"

namespace bocce {

// GameManager must exist by now, as it is used without a check; the panels and texts are each
// optional.
void LobbySceneUI::OnShown() {
  GameManager* gm = GameManager::Instance();
  const bool localTwoPlayer = gm->Mode() == GameMode::Lan;
  if (engine::SceneObject* local = panelLocal.Get())
    local->SetActive(localTwoPlayer);
  if (engine::SceneObject* global = panelGlobal.Get())
    global->SetActive(!localTwoPlayer);

  if (localTwoPlayer) {
    if (NetworkDiscoveryClient* listener = NetworkDiscoveryClient::Instance()) {
      serverFound_ = listener->ServerFound().Connect(this, &LobbySceneUI::OnServerFound);
    }
  }

  if (engine::Text* text = textMatchmakerProgress.Get()) {
    if (gm->IsSingleDevice()) {
      const auto key = gm->IsTutorial() ? Localization::Keys::LobbyScene_InitTutorialGame
                                        : Localization::Keys::LobbyScene_InitSpGame;
      if (auto line = Localization::GetString(key))
        text->SetText(*line);
      text->SetAlignment(engine::TextAnchor::MiddleCenter);
    }
  }
  if (gm->IsSingleDevice()) {
    StartRoutine(StartSingleDeviceGame());
  } else if (gm->IsGlobalMp()) {
    if (MatchMaker* maker = matchMaker.Get()) {
      // The handler holds a reference to the text, not to the controller. The first report fills
      // the empty line and later ones go below it: "A", then "B", gives "A" over "B".
      const engine::Ref<engine::Text> line = textMatchmakerProgress;
      progress_ = maker->MatchMakerProgress().Connect([line](const std::string& text, bool) {
        if (engine::Text* progress = line.Get())
          progress->SetText(progress->GetText().empty() ? text : progress->GetText() + "\n" + text);
      });
    }
    // The routine waits before it starts the match maker, so the handler above is connected before
    // the first report.
    StartRoutine(StartOnlineGame());
  }
}

engine::Routine LobbySceneUI::StartOnlineGame() {
  co_await engine::WaitSeconds(kHostDelaySeconds);
  MatchMaker* maker = matchMaker.Get();
  if (!maker)
    co_return;
  maker->StartMatchMaker();
  const engine::Ref<MatchMaker> watched = matchMaker;
  // The host goes on when its guest has joined, or when the computer takes the guest's place; a
  // guest only follows its host's scene changes.
  co_await engine::WaitUntil([watched] {
    if (GameNetworkLobbyManager::RemotePlayersReady() >= 1)
      return true;
    // The fallback counts only once the local player is ready too. If the match maker is gone,
    // only a remote player can end the wait.
    return watched && watched->FellBack() && GameNetworkLobbyManager::LocalPlayerReady();
  });
  co_await engine::NextFrame();
  GameNetworkLobbyManager::ChangeSceneEverywhere(MapChoiceSceneBuilder::kName);
}

// Ends both subscriptions, so that no announcement or report reaches a lobby that is being left.
void LobbySceneUI::OnLeaving() {
  if (NetworkDiscoveryClient* listener = NetworkDiscoveryClient::Instance())
    listener->ServerFound().Disconnect(serverFound_);
  if (MatchMaker* maker = matchMaker.Get())
    maker->MatchMakerProgress().Disconnect(progress_);
}

void LobbySceneUI::OnServerFound(const LanHostAnnouncement& server) {
  if (engine::Text* status = textLocalServers.Get())
    status->SetText("");
  engine::RectTransform* list = listLocalServers.Get();
  if (!list || !itemServerInfoTemplate)
    return;
  // One entry per host, however often it announces itself.
  for (Listed& entry : listed_) {
    // A host is known by address and port together, so two hosts on one address with different
    // ports get two entries. A repeat only renews the time; the label keeps the name first heard.
    const ItemServerInfo* item = entry.item.Get();
    if (item && item->ServerData().Ip == server.Ip && item->ServerData().Port == server.Port) {
      entry.lastHeard = Now();
      return;
    }
  }
  // Tested after the search above, so that hosts already listed are still renewed when the list is
  // full. A thirteenth host is dropped here, not queued.
  if (static_cast<int>(listed_.size()) >= kMaxListed)
    return;
  ItemServerInfo& item = itemServerInfoTemplate(list->Owner());
  // Must come before the entry's Start, which writes the label from this data once.
  item.SetServerData(server);
  item.Owner().SetName("ItemServerInfo " + server.Ip);
  listed_.push_back({engine::Ref<ItemServerInfo>(item), Now()});
  StackEntries();
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayServerFound();
}

void LobbySceneUI::Update() {
  ForgetSilentHosts();
}

void LobbySceneUI::ForgetSilentHosts() {
  const double now = Now();
  // True for an entry whose object is gone, or after more than four seconds of silence: a host
  // last heard at 10.0 stays at 14.0 and goes just after.
  const auto silent = [now](const Listed& entry) {
    return !entry.item || now - entry.lastHeard > kForgetSeconds;
  };
  // Most frames end here, so the list and the status line are touched only when an entry drops
  // out.
  if (std::none_of(listed_.begin(), listed_.end(), silent))
    return;
  // Objects are destroyed first and their records erased after. Both passes use the same `now`,
  // and a destroyed entry still counts as silent, so they agree on which go.
  for (const Listed& entry : listed_) {
    if (!silent(entry) || !entry.item)
      continue;
    engine::Log::Info("LobbySceneUI: " + entry.item->ServerData().Ip + " is no longer heard; off the list.");
    World().Destroy(entry.item->Owner());
  }
  listed_.erase(std::remove_if(listed_.begin(), listed_.end(), silent), listed_.end());
  StackEntries();
  // Only an empty line is filled, so a text such as the one StartHost sets while waiting is not
  // overwritten.
  if (engine::Text* status = textLocalServers.Get(); status && listed_.empty() && status->GetText().empty())
    status->SetText(
        Localization::GetString(Localization::Keys::LobbyScene_Local_SearchingForGames).value_or(""));
}

// With three entries 100 apart the places are 0, -100 and -200, and the list becomes 300 high,
// which sets how far it scrolls. An entry whose object is gone takes no place.
void LobbySceneUI::StackEntries() {
  float top = 0.0f;
  for (const Listed& entry : listed_) {
    if (!entry.item)
      continue;
    if (auto* rect = entry.item->Owner().GetComponent<engine::RectTransform>())
      rect->SetAnchoredPosition({0.0f, top});
    top -= itemHeight;
  }
  if (engine::RectTransform* list = listLocalServers.Get())
    list->SetSizeDelta({list->SizeDelta().x, -top});
}

double LobbySceneUI::Now() const {
  return World().WallClock().Now();
}

void LobbySceneUI::StartHost() {
  // Off before hosting begins, so that a second press cannot start another host and another
  // waiting routine.
  if (engine::Button* button = buttonStartHost.Get())
    button->SetInteractable(false);
  MatchMaker* maker = matchMaker.Get();
  if (!maker || !maker->StartHost()) {
    engine::Log::Error("LobbySceneUI: the host could not start.");
    return;
  }
  if (engine::Text* text = textInstructions.Get())
    text->SetText("");
  if (engine::Text* status = textLocalServers.Get())
    status->SetText(
        Localization::GetString(Localization::Keys::LobbyScene_Local_WaitingForOpponent).value_or(""));
  StartRoutine(WaitForOpponent());
}

// The lobby is complete once the guest's player exists on the host: both then go on together.
engine::Routine LobbySceneUI::WaitForOpponent() {
  co_await engine::WaitUntil([] { return GameNetworkLobbyManager::RemotePlayersReady() >= 1; });
  co_await engine::NextFrame();
  GameNetworkLobbyManager::ChangeSceneEverywhere(MapChoiceSceneBuilder::kName);
}

engine::Routine LobbySceneUI::StartSingleDeviceGame() {
  co_await engine::WaitSeconds(kHostDelaySeconds);
  // When the host cannot start, the routine ends and the lobby stays on screen; the player can
  // still go back.
  if (!GameNetworkLobbyManager::StartSingleDeviceHost())
    co_return;
  // The host's player is spawned with the host; it wakes and asks to be kept across scene loads on
  // its first frame, so the map choice is loaded the frame after it exists.
  co_await engine::WaitUntil([] { return GameNetworkLobbyManager::LocalPlayerReady(); });
  co_await engine::NextFrame();
  GameNetworkLobbyManager::ChangeSceneEverywhere(MapChoiceSceneBuilder::kName);
}

void LobbySceneUI::OnBack() {
  GameManager::Instance()->StopTutorial();
  // Called in every mode, whether or not a host was started, and before the menu is loaded.
  GameNetworkLobbyManager::Shutdown();
  BackToMainMenu();
}

}  // namespace bocce
