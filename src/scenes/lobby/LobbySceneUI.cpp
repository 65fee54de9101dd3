#include "scenes/lobby/LobbySceneUI.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "net/GameNetworkLobbyManager.h"
#include "scenes/mapchoice/MapChoiceSceneBuilder.h"
#include "services/GameManager.h"
#include "services/Localization.h"

namespace bocce {

void LobbySceneUI::Start() {
  GameManager* gm = GameManager::Instance();
  const bool localTwoPlayer = gm->IsMp() && !gm->IsGlobalMp() && !gm->IsTutorial();
  if (engine::SceneObject* local = panelLocal.Get())
    local->SetActive(localTwoPlayer);
  if (engine::SceneObject* global = panelGlobal.Get())
    global->SetActive(!localTwoPlayer);

  if (engine::Text* text = textMatchmakerProgress.Get()) {
    if (gm->IsTutorial() || !gm->IsMp()) {
      const auto key = gm->IsTutorial() ? Localization::Keys::LobbyScene_InitTutorialGame
                                        : Localization::Keys::LobbyScene_InitSpGame;
      if (auto line = Localization::GetString(key))
        text->SetText(*line);
      text->SetAlignment(engine::TextAnchor::MiddleCenter);
    }
  }
  if (gm->IsTutorial() || !gm->IsMp()) {
    StartRoutine(StartLocalGame());
  } else {
    engine::Log::Warning("LobbySceneUI: two-device play is not offered from this lobby yet.");
  }
}

engine::Routine LobbySceneUI::StartLocalGame() {
  co_await engine::WaitSeconds(kHostDelaySeconds);
  if (!GameNetworkLobbyManager::StartLocalHost())
    co_return;
  // The host's player is spawned with the host; it wakes and asks to be kept across scene loads on
  // its first frame, so the map choice is loaded the frame after it exists.
  co_await engine::WaitUntil([] { return GameNetworkLobbyManager::LocalPlayerReady(); });
  co_await engine::NextFrame();
  GameNetworkLobbyManager::ChangeSceneEverywhere(MapChoiceSceneBuilder::kName);
}

void LobbySceneUI::ExitToMainMenu() {
  GameManager::Instance()->StopTutorial();
  GameNetworkLobbyManager::Shutdown();
  World().Scenes().LoadScene(kMainMenuScene);
}

}  // namespace bocce
