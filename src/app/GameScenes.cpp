/*
 * Sets up a runtime for the whole game. Register makes the networking, the networked classes and
 * the scenes known to the runtime without loading a scene; Start calls it, loads the settings and
 * texts, brings up the long-lived services and then enters the loading scene. MatchRunner uses
 * Register alone and does the other steps itself.
 */
#include "app/GameScenes.h"

#include "economy/GraphicsQualityLink.h"
#include "economy/Settings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/net/NetworkManager.h"
#include "match/MatchNetwork.h"
#include "net/GameNetworkLobbyManager.h"
#include "scenes/disconnected/DisconnectedSceneBuilder.h"
#include "scenes/loading/LoadingSceneBuilder.h"
#include "scenes/lobby/LobbySceneBuilder.h"
#include "scenes/mainmenu/MainMenuSceneBuilder.h"
#include "scenes/mapchoice/MapChoiceSceneBuilder.h"
#include "scenes/mapchoice/MapChoiceSync.h"
#include "scenes/match/MatchScene.h"
#include "scenes/store/StoreSceneBuilder.h"
#include "services/AudioManagerMusic.h"
#include "services/GameManager.h"
#include "services/GameTheme.h"
#include "services/Localization.h"
#include "services/SceneVisitCounter.h"
#include "services/UiScaleSetting.h"

namespace bocce {

void GameScenes::Register(engine::Runtime& runtime) {
  GameTheme::Install();
  engine::NetworkManager* network = engine::NetworkManager::Of(runtime);
  // MatchRunner::Start installs its own manager and sets a scene load delay on it before calling
  // Register, so an existing manager has to be kept.
  if (!network)
    network = &engine::NetworkManager::Install(runtime);
  MatchNetwork::Register(runtime, *network);
  MapChoiceSync::Register(runtime, *network);
  GameNetworkLobbyManager::Install(runtime);
  MatchScene::Register(runtime);
  LoadingSceneBuilder::Register(runtime);
  MainMenuSceneBuilder::Register(runtime);
  LobbySceneBuilder::Register(runtime);
  MapChoiceSceneBuilder::Register(runtime);
  StoreSceneBuilder::Register(runtime);
  DisconnectedSceneBuilder::Register(runtime);
}

bool GameScenes::Start(engine::Runtime& runtime) {
  // Comes first because several later calls, such as Settings::Load, are given no runtime to work
  // on.
  runtime.MakeCurrent();
  Register(runtime);
  Settings::Load();
  UiScaleSetting::Load(runtime);
  GraphicsQualityLink::Install(runtime);
  Localization::Load();
  GameManager::Instance();
  // Kept for the whole run: the music follows the scenes, the counter sees every match.
  AudioManagerMusic::Instance();
  SceneVisitCounter::Instance();
  // Loaded last, so the scene finds the services ready; a failed load becomes the result of Start.
  return runtime.Scenes().LoadSceneNow(LoadingSceneBuilder::kName);
}

}  // namespace bocce
