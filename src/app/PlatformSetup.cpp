/*
 * Gathers the settings of a run and hands them to the services the game reaches through global
 * slots. Read starts from the defaults in Values, lays the settings file over them and then the
 * command-line flags, so the last source to give a value wins. Install takes the result, fills the
 * slots and passes on the addresses; Uninstall empties those slots again. HouseAd and
 * PurchasePanelStyle supply the content and the look that Install gives to the advertisement and
 * purchase services.
 */
#include "app/PlatformSetup.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/Internet.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/DateTime.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/LocalSecureStore.h"
#include "engine/services/MatchmakingApi.h"
#include "engine/services/SecureStore.h"
#include "net/MatchMaker.h"
#include "scenes/shared/SceneWidgets.h"

namespace bocce {
namespace {

// Writes just the keys that are present and valid, so whatever the file leaves out or gets wrong
// keeps the value already in `values`. One bad key doesn't stop the others from being read.
void ReadFile(PlatformSetup::Values& values) {
  const std::filesystem::path file = engine::DataDirectory::Path() / PlatformSetup::kFileName;
  // With an error code exists() doesn't throw; a path that can't be examined is treated like a
  // missing file, without a log entry.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return;
  const auto bytes = engine::FileStore::ReadAll(file);
  // The final false turns off parse exceptions: malformed text gives a discarded value and an
  // unreadable file a null one. Neither is an object, so both end in the same message below.
  const auto json =
      bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false) : nlohmann::json();
  if (!json.is_object()) {
    engine::Log::Error("'" + file.string() + "' is not a JSON object; its settings are ignored.");
    return;
  }
  auto bad = [&](const char* key) {
    engine::Log::Error("'" + file.string() + "': bad value for \"" + key + "\"; ignored.");
  };
  if (auto it = json.find("platform"); it != json.end()) {
    const auto platform =
        it->is_string() ? engine::GameServices::ParsePlatform(it->get<std::string>()) : std::nullopt;
    // Both arms are void so that the conditional can choose between an assignment and a log call.
    // The same form is used for the keys that follow.
    platform ? void(values.platform = *platform) : bad("platform");
  }
  if (auto it = json.find("cloudDir"); it != json.end()) {
    // An empty folder is refused here, while the address keys below accept an empty string, which
    // Install takes as not given.
    it->is_string() && !it->get<std::string>().empty() ? void(values.cloudDir = it->get<std::string>())
                                                       : bad("cloudDir");
  }
  if (auto it = json.find("onlineCheckUrl"); it != json.end()) {
    it->is_string() ? void(values.onlineCheckUrl = it->get<std::string>()) : bad("onlineCheckUrl");
  }
  if (auto it = json.find("matchmakerUrl"); it != json.end()) {
    it->is_string() ? void(values.matchmakerUrl = it->get<std::string>()) : bad("matchmakerUrl");
  }
  for (const Social::Link link :
       {Social::Link::Store, Social::Link::LikeFacebook, Social::Link::Facebook, Social::Link::Twitter}) {
    const std::string name(Social::SettingName(link));
    if (auto it = json.find(name); it != json.end())
      it->is_string() ? void(values.links[link] = it->get<std::string>()) : bad(name.c_str());
  }
  if (auto it = json.find("adsReady"); it != json.end()) {
    it->is_boolean() ? void(values.adsReady = it->get<bool>()) : bad("adsReady");
  }
  if (auto it = json.find("adCountdownSeconds"); it != json.end()) {
    // Both ends are allowed: 0 and 60 are taken, 60.5 is logged and the earlier value stays.
    it->is_number() && it->get<double>() >= 0.0 && it->get<double>() <= 60.0
        ? void(values.adCountdownSeconds = it->get<double>())
        : bad("adCountdownSeconds");
  }
}

}  // namespace

PlatformSetup::Values PlatformSetup::Read(const AppOptions& options) {
  Values values;
  ReadFile(values);
  // A platform name that ParsePlatform doesn't recognise leaves the file's choice, or the default,
  // in place.
  if (options.platform) {
    if (auto platform = engine::GameServices::ParsePlatform(*options.platform))
      values.platform = *platform;
  }
  if (options.cloudDir)
    values.cloudDir = *options.cloudDir;
  if (options.onlineCheckUrl)
    values.onlineCheckUrl = *options.onlineCheckUrl;
  if (options.matchmakerUrl)
    values.matchmakerUrl = *options.matchmakerUrl;
  return values;
}

void PlatformSetup::Install(const Values& values) {
  engine::LocalGameServices::Options games;
  games.platform = values.platform;
  games.cloudDir = values.cloudDir;
  engine::GameServices::Install(std::make_unique<engine::LocalGameServices>(games));
  engine::SecureStore::Install(std::make_unique<engine::LocalSecureStore>());
  engine::LocalAdService::Options adOptions;
  adOptions.countdownSeconds = values.adCountdownSeconds;
  auto ads = std::make_unique<engine::LocalAdService>(adOptions);
  // The advertisement is chosen once, at installation, so a set unlocked later in the run doesn't
  // change it.
  ads->SetContent(HouseAd());
  ads->SetReadyByDefault(values.adsReady);
  engine::AdService::Install(std::move(ads));
  engine::LocalPurchaseService::Options purchaseOptions;
  purchaseOptions.supportsRestore = values.platform == engine::GameServices::Platform::Ios;
  auto purchases = std::make_unique<engine::LocalPurchaseService>(purchaseOptions);
  // Passes the function itself, not a finished style, so the localized words are looked up when it
  // is called.
  purchases->SetPanelStyle(PurchasePanelStyle);
  engine::PurchaseService::Install(std::move(purchases));
  // An explicit address comes first, then one derived from the match maker's. With both empty,
  // Internet keeps the address it already has.
  if (!values.onlineCheckUrl.empty()) {
    Internet::SetAddress(values.onlineCheckUrl);
  } else if (!values.matchmakerUrl.empty()) {
    // Without an address of its own the online check asks the service the game already uses.
    Internet::SetAddress(engine::MatchmakingApi::HealthUrl(values.matchmakerUrl));
  }
  if (!values.matchmakerUrl.empty())
    MatchMaker::SetServiceUrl(values.matchmakerUrl);
  for (const auto& [link, url] : values.links)
    Social::SetAddress(link, url);
  engine::Log::Info("Platform " + std::string(engine::GameServices::PlatformName(values.platform)) +
                    ", cloud folder " +
                    (values.cloudDir.empty() ? (engine::DataDirectory::Path() / "cloud").string()
                                             : values.cloudDir.string()));
}

// Clears the four service slots filled by Install. The addresses given to Internet, MatchMaker and
// Social are not touched here; ResetProcessState resets those.
void PlatformSetup::Uninstall() {
  engine::AdService::Install(nullptr);
  engine::PurchaseService::Install(nullptr);
  engine::SecureStore::Install(nullptr);
  engine::GameServices::Install(nullptr);
}

engine::PurchasePanelStyle PlatformSetup::PurchasePanelStyle() {
  engine::PurchasePanelStyle style;
  style.background = SceneWidgets::kBackdrop;
  style.card = SceneWidgets::kBackground;
  style.text = SceneWidgets::kLightInk;
  style.question = SceneWidgets::Localized(Localization::Keys::StoreScene_BuyCoins, "Buy coins");
  style.buyLabel = SceneWidgets::Localized(Localization::Keys::StoreScene_Purchase, "Purchase");
  style.cancelLabel = SceneWidgets::Localized(Localization::Keys::String_Back, "Back");
  return style;
}

engine::AdContent PlatformSetup::HouseAd() {
  engine::AdContent content;
  std::vector<const BallCharacteristics*> forSale;
  for (const BallCharacteristics* set : BallCharacteristics::GetList(false, false)) {
    // Sets that cost nothing or are already unlocked are passed over, as there would be nothing to
    // sell.
    if (set->PriceCoins() > 0 && !set->Unlocked())
      forSale.push_back(set);
  }
  if (forSale.empty()) {
    content.title = "Bocce";
    content.text = "New ball sets in the store";
    return content;
  }
  // A different set each day, without a draw from the game's generator: a seeded run must
  // repeat whatever the advertisement shows.
  const auto day = static_cast<std::size_t>(engine::DateTime::Now().Ticks() / engine::DateTime::kTicksPerDay);
  // The list is not empty here, so the remainder is a valid index. With 7 sets for sale, day
  // 739000 gives 3, the fourth set. Buying a set shortens the list and can change the choice
  // within the same day.
  const BallCharacteristics& set = *forSale[day % forSale.size()];
  content.title = set.Text().empty() ? "A new ball set" : set.Text();
  content.text = "In the store for " + std::to_string(set.PriceCoins()) + " coins";
  content.image = set.Texture();
  content.imageColor = set.Color();
  // The set's colour tints the picture, but its alpha is replaced so that the picture is drawn
  // opaque.
  content.imageColor.a = 1.0f;
  return content;
}

}  // namespace bocce
