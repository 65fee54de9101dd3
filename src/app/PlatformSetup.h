#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "economy/Social.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalPurchaseService.h"

namespace bocce {

// Installs the platform services of a run: the local game services (platform kind and cloud
// folder), the secure store and the advertisements, and points the online check at its address.
//
// The values come from "services.json" in the data directory, when there is one, e.g.
//   {"platform": "android", "cloudDir": "/home/me/Sync/bocce", "onlineCheckUrl":
//   "http://10.0.0.2:8080/health",
//    "adsReady": true, "adCountdownSeconds": 5}
// and the flags --platform, --cloud-dir and --online-check-url override them. The addresses of
// the game's links are read there too, by their setting names (Social::SettingName).
class PlatformSetup {
 public:
  static constexpr const char* kFileName = "services.json";

  struct Values {
    engine::GameServices::Platform platform = engine::GameServices::Platform::Desktop;
    std::filesystem::path cloudDir;  // empty: "cloud" in the data directory
    std::string onlineCheckUrl;      // empty: the match maker's health address
    std::string matchmakerUrl;       // empty: the match maker's default
    // The addresses of the game's links, by link; an absent one stays unset.
    std::map<Social::Link, std::string> links;
    bool adsReady = true;
    double adCountdownSeconds = 5.0;
  };

  // A file that cannot be read or holds bad values is logged and its values ignored.
  static Values Read(const AppOptions& options);
  static void Install(const Values& values);
  // Back to the defaults (the end of a run).
  static void Uninstall();
  // The house advertisement: a ball set of the store.
  static engine::AdContent HouseAd();
  // The coin packs' confirmation panel in the menus' colours and words.
  static engine::PurchasePanelStyle PurchasePanelStyle();

  PlatformSetup() = delete;
};

}  // namespace bocce
