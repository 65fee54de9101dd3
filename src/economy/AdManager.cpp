/*
 * Decides from times kept in the settings whether an advertisement may be shown, and runs one
 * request at a time. An accepted request goes through Show, which stores the handler and the
 * overlay and starts the ShowAd routine. That routine waits for the placement, and both a shown
 * advertisement and a timeout come back through OnShowResult. The request number ties an answer to
 * the request it belongs to.
 */
#include "economy/AdManager.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "economy/Settings.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdService.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

constexpr double kRewardedCooldownSeconds = 4 * 3600.0;
constexpr double kVideoCooldownSeconds = 3600.0;

bool InTutorial() {
  const GameManager* game = GameManager::Instance();
  return game && game->IsTutorial();
}

engine::DateTime NowMinus(double seconds) {
  return engine::DateTime::Now().AddSeconds(-seconds);
}

}  // namespace

bool AdManager::CanShowRewardedAds() const {
  return Settings::Data().AdsCoinsLastCollectedTime < NowMinus(kRewardedCooldownSeconds) || InTutorial();
}

bool AdManager::CanShowVideoAds() const {
  const Settings::SaveData& data = Settings::Data();
  const engine::DateTime hourAgo = NowMinus(kVideoCooldownSeconds);
  return data.AdsCoinsLastCollectedTime < hourAgo && data.AdsLastWatchedTime < hourAgo && !InTutorial();
}

double AdManager::TimeToRewardedAdsAvailable() const {
  // Coins collected one hour ago give (now - 1 h) - (now - 4 h) = 3 h, so 10800, which
  // FormatTimeSpan writes as "03:00:00".
  return Settings::Data().AdsCoinsLastCollectedTime.SecondsSince(NowMinus(kRewardedCooldownSeconds));
}

std::string AdManager::FormatTimeSpan(double seconds) {
  // Each part truncated toward zero, as a time span's hours, minutes and seconds are.
  const long long total = static_cast<long long>(std::trunc(std::fabs(seconds)));
  char text[32];
  // 3725.9 seconds gives "01:02:05". Hours do not wrap at a day: 90000 seconds gives "25:00:00".
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
  return text;
}

bool AdManager::AdReady(const std::string& placementId) const {
  return engine::AdService::Service().IsReady(placementId);
}

void AdManager::ShowVideoAd(Handler handler, engine::SceneObject* panelLoading) {
  if (!handler || CanShowVideoAds()) {
    Show(VideoPlacementId, std::move(handler), panelLoading);
    return;
  }
  // Reached only with a handler, since an empty one took the branch above; calling an empty
  // std::function throws.
  handler(Result::Failed);
}

void AdManager::ShowRewardedAd(Handler handler, engine::SceneObject* panelLoading) {
  Show(RewardedPlacementId, std::move(handler), panelLoading);
}

void AdManager::ShowOfferCoinsAd(Handler handler, engine::SceneObject* panelLoading) {
  Show(OfferCoinsPlacementId, std::move(handler), panelLoading);
}

void AdManager::Show(const std::string& placementId, Handler handler, engine::SceneObject* panelLoading) {
  // A new request replaces the one in progress; the replaced caller is told it failed rather
  // than left waiting for an answer that would go to someone else.
  if (showing_) {
    StopRoutine("ShowAd");
    Handler replaced = std::exchange(finished_, nullptr);
    // An overlay shared with the new request stays up, because it would be switched on again below
    // anyway.
    if (panelLoading_ && panelLoading_.Get() != panelLoading)
      panelLoading_->SetActive(false);
    showing_ = false;
    if (replaced)
      replaced(Result::Failed);
  }
  // From here on, an answer carrying an older number fails the comparison in OnShowResult.
  const std::uint64_t request = ++request_;
  finished_ = std::move(handler);
  panelLoading_ = engine::Ref<engine::SceneObject>(panelLoading);
  showing_ = true;
  if (panelLoading_)
    panelLoading_->SetActive(true);
  StartRoutine("ShowAd", ShowAd(placementId, request));
}

engine::Routine AdManager::ShowAd(std::string placementId, std::uint64_t request) {
  const double start = Owner().World().Clock().RealTime();
  while (!AdReady(placementId) && Owner().World().Clock().RealTime() - start <= kReadyWaitSeconds)
    co_await engine::NextFrame();
  if (AdReady(placementId)) {
    engine::AdService::Service().Show(
        placementId, engine::Guard(this, [request](AdManager& ads, engine::AdService::ShowResult result) {
          // The cast relies on both enumerations giving the same number to the same outcome.
          ads.OnShowResult(static_cast<Result>(result), request);
        }));
  } else {
    engine::Log::Warning("Ads not ready for placement '" + placementId + "'");
    OnShowResult(Result::Failed, request);
  }
}

void AdManager::OnShowResult(Result result, std::uint64_t request) {
  // Drops answers to replaced requests, and a second answer to a request that is already closed.
  if (request != request_ || !showing_)
    return;
  showing_ = false;
  Handler handler = std::exchange(finished_, nullptr);
  if (handler)
    handler(result);
  if (panelLoading_)
    panelLoading_->SetActive(false);
  panelLoading_.Reset();
}

}  // namespace bocce
