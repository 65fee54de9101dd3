/*
 * Returns process-wide state to its starting values, so that another run in the same process
 * doesn't inherit anything from the last one through it. ResetProcessState first resets the
 * singletons and scene instance slots, then goes through the static state layer by layer: clocks
 * and platform services, then the services layer, the economy, the network and the match. A new
 * static or global setting needs a line in the helper of its layer, or its value carries over.
 */
#include "app/ProcessState.h"

#include <optional>

#include "economy/BallCharacteristics.h"
#include "economy/GPGManager.h"
#include "economy/Internet.h"
#include "economy/LoginManager.h"
#include "economy/Purchaser.h"
#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "economy/Social.h"
#include "engine/core/DateTime.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/MainThread.h"
#include "engine/core/SystemLanguage.h"
#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/GameServices.h"
#include "engine/services/HttpClient.h"
#include "engine/services/LocalPurchaseService.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/SecureStore.h"
#include "engine/services/UrlOpener.h"
#include "match/Autoplay.h"
#include "match/Ball.h"
#include "match/MatchRecorder.h"
#include "match/Player.h"
#include "match/hud/AimHint.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/ItemBallLookAndFeelSimple.h"
#include "match/hud/PlayerNames.h"
#include "net/DiscoveryConfig.h"
#include "net/Network.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"
#include "services/SceneFader.h"
#include "services/UiScaleSetting.h"

namespace bocce {
namespace {

void ResetPlatformServices() {
  engine::AdService::Install(nullptr);
  engine::Analytics::Install(nullptr);
  engine::GameServices::Install(nullptr);
  engine::HttpClient::Install(nullptr);
  engine::PurchaseService::Install(nullptr);
  engine::SecureStore::Install(nullptr);
  // The hook is static and separate from the installed service, so emptying the slot above doesn't
  // remove it.
  engine::LocalPurchaseService::SetStepHook(nullptr);
  engine::UrlOpener::Install(nullptr);
}

void ResetEngineClocksAndLocale() {
  engine::MainThread::ClearForTesting();
  // No value means no override: the clock stops returning a time fixed by an earlier run.
  engine::DateTime::SetNowForTesting(std::nullopt);
  engine::SetSystemLanguageOverride(std::nullopt);
}

void ResetServicesLayer() {
  Localization::ResetForTesting();
  UiScaleSetting::ResetForTesting();
  LocalPlayerRole::SetHostQuery(nullptr);
  SceneFader::SetGameJustStarted(true);
  SceneFader::SetBackground(nullptr);
}

// Sign-in and the online check first: their answers still in flight are ignored from here on.
void ResetEconomy() {
  LoginManager::ResetForTesting();
  GPGManager::ResetForTesting();
  Internet::ResetForTesting();
  Social::ResetForTesting();
  Purchaser::ResetForTesting();
  // Removed before Settings is reset, so the reset can't set off a sync through a callback left
  // from the old run.
  Settings::SetSyncRequest(nullptr);
  Settings::ResetForTesting();
  BallCharacteristics::ResetForTesting();
  ScoreManager::Clear();
}

void ResetNet() {
  Network::ResetForTesting();
  DiscoveryConfig::ResetForTesting();
  MatchMaker::SetPort(MatchMaker::kDefaultPort);
  // PlatformSetup::Install sets this address only when it has one, so without this line an earlier
  // run's service would stay in use.
  MatchMaker::SetServiceUrl(MatchMaker::kDefaultServiceUrl);
  MatchMaker::retryConnection = false;
  MatchMaker::retryCount = 1;
}

void ResetMatch() {
  Ball::ResetForTesting();
  Player::ResetForTesting();
  PlayerNames::ResetForTesting();
  HUD::ResetForTesting();
  ButtonReward::Reset();
  AimHint::ResetForTesting();
  ItemBallLookAndFeelSimple::ResetForTesting();
  MatchRecorder::ResetForTesting();
  // MenuAutoplay turns this on in its constructor and doesn't turn it off itself.
  Autoplay::SetEnabled(false);
  Autoplay::SetStyle(Autoplay::Style::Default);
  // FlipSides is a toggle, so it is called only when the sides are flipped; an unconditional call
  // would flip a normal ground.
  if (PlayGround::SidesFlipped())
    PlayGround::FlipSides();
}

}  // namespace

void ResetProcessState() {
  // The lambda is called with a type and no argument, so a type added to the list is reset without
  // a change here.
  SingleInstanceServices::ForEach([]<class T>() { engine::Singleton<T>::ResetForTesting(); });
  SceneInstances::ForEach([]<class T>() { engine::InstanceSlot<T>::Reset(); });
  ResetEngineClocksAndLocale();
  // The platform services go before the economy, so the resets in ResetEconomy can't count on
  // those the run had installed.
  ResetPlatformServices();
  ResetServicesLayer();
  ResetEconomy();
  ResetNet();
  ResetMatch();
}

}  // namespace bocce
