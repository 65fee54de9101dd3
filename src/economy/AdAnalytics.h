#pragma once

#include <optional>
#include <string>

#include "economy/AdManager.h"

namespace bocce {

// The analytics reports of advertisements. `placement` is the label of the screen that asked:
// "Store" (the coins button), "Reward" (the in-match reward) or "Interstitial".
class AdAnalytics {
 public:
  static constexpr const char* kNetwork = "house";

  // `status` is sent as "Status" when given ("Internet connection off").
  static void Start(bool rewarded, const std::string& placement,
                    std::optional<std::string> status = std::nullopt);
  static void Complete(bool rewarded, const std::string& placement);
  // "Status" is the result's name: "Failed", "Skipped" or "Finished".
  static void Skip(bool rewarded, const std::string& placement, AdManager::Result result);
  static std::string ResultName(AdManager::Result result);

  AdAnalytics() = delete;
};

}  // namespace bocce
