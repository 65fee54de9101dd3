#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Singleton.h"

namespace bocce {

// The game's side of the advertising service: whether advertisements may be shown (the 4-hour
// rule of the coins button, the 1-hour rule of the interstitial), whether one is ready, and
// showing one while a loading overlay is up. A single-instance service; `now` is the device's
// local time (engine::DateTime::Now()).
class AdManager : public engine::Singleton<AdManager> {
 public:
  enum class Result : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };
  using Handler = std::function<void(AdManager::Result)>;

  static constexpr const char* VideoPlacementId = "video";
  static constexpr const char* RewardedPlacementId = "rewardedVideo";
  static constexpr const char* OfferCoinsPlacementId = "offerCoins";
  // How long a show waits for its placement to become ready before it fails.
  static constexpr double kReadyWaitSeconds = 10.0;

  // The coins button's rewarded advertisement: 4 hours after coins were last collected from one
  // (or bought), or always in the tutorial.
  bool CanShowRewardedAds() const;
  // The interstitial: an hour after the last one and an hour after ad coins were collected;
  // never in the tutorial.
  bool CanShowVideoAds() const;
  // AdsCoinsLastCollectedTime - (now - 4 hours), in seconds: positive while the coins button
  // must wait, negative once it may be used.
  double TimeToRewardedAdsAvailable() const;
  // TimeToRewardedAdsAvailable as "hh:mm:ss" (whole hours, truncated; no sign).
  static std::string FormatTimeSpan(double seconds);

  bool VideoAdReady() const { return AdReady(VideoPlacementId); }
  bool RewardedAdReady() const { return AdReady(RewardedPlacementId); }
  bool OfferCoinsAdReady() const { return AdReady(OfferCoinsPlacementId); }
  bool AdReady(const std::string& placementId) const;

  // Shows "video" when there is no handler or CanShowVideoAds(); otherwise the handler gets
  // Failed at once.
  void ShowVideoAd(Handler handler, engine::SceneObject* panelLoading);
  void ShowRewardedAd(Handler handler, engine::SceneObject* panelLoading);
  void ShowOfferCoinsAd(Handler handler, engine::SceneObject* panelLoading);

  // Whether an advertisement is being waited for or shown.
  bool Showing() const { return showing_; }

 private:
  void Show(const std::string& placementId, Handler handler, engine::SceneObject* panelLoading);
  engine::Routine ShowAd(std::string placementId, std::uint64_t request);
  void OnShowResult(Result result, std::uint64_t request);

  Handler finished_;
  engine::Ref<engine::SceneObject> panelLoading_;
  std::uint64_t request_ = 0;
  bool showing_ = false;
};

}  // namespace bocce
