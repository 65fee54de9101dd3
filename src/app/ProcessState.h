#pragma once

#include "economy/AdManager.h"
#include "match/PlayGround.h"
#include "match/Referee.h"
#include "match/hud/CameraPlayStateController.h"
#include "match/hud/CloseCallView.h"
#include "match/hud/CountDown.h"
#include "match/hud/HUD.h"
#include "net/GameNetworkLobbyManager.h"
#include "net/MatchMaker.h"
#include "net/NetworkDiscoveryClient.h"
#include "scenes/mapchoice/MapChoiceSync.h"
#include "scenes/store/CameraStoreStateController.h"
#include "scenes/store/StoreOpening.h"
#include "services/AudioManager.h"
#include "services/AudioManagerMusic.h"
#include "services/DebugGUI.h"
#include "services/GameManager.h"
#include "services/SceneVisitCounter.h"
#include "services/ScreenshotManager.h"

namespace bocce {

// A list of types to visit one by one: List::ForEach([]<class T>() { ... }).
template <class... Ts>
struct TypeList {
  template <class F>
  static void ForEach(F&& visit) {
    (visit.template operator()<Ts>(), ...);
  }
};

// The game's single-instance services (engine::Singleton<T>): made on first use, kept across
// scene loads, and refused for the rest of the process once one has been destroyed.
using SingleInstanceServices = TypeList<GameManager, Referee, AdManager, AudioManagerMusic, SceneVisitCounter,
                                        ScreenshotManager, DebugGUI, StoreOpening>;

// The components a running scene publishes (engine::InstanceSlot<T>): never made on demand,
// gone with their scene.
using SceneInstances =
    TypeList<GameNetworkLobbyManager, MatchMaker, NetworkDiscoveryClient, AudioManager, PlayGround, HUD,
             CloseCallView, CountDown, CameraPlayStateController, CameraStoreStateController, MapChoiceSync>;

// Everything a run of the game leaves in the process, back to how the process starts: the two
// lists above, the platform services (the defaults again), and the static state of the game's
// layers (profile, ball sets, sign-in, purchases, online check, match, HUD, localization, ...).
// The data folder is left alone: whoever set it clears it.
//
// Lives in app, the one layer that sees every other. Call it with no runtime stepping (between
// runs, or between tests): it drops queued main-thread work and signal subscribers.
void ResetProcessState();

}  // namespace bocce
