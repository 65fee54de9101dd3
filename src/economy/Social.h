#pragma once

#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace bocce {

// The game's links to the outside world, each opened in the system's browser (through the
// engine's UrlOpener) at its address, a setting ("storeUrl", "likeFacebookUrl", "facebookUrl",
// "twitterUrl" in services.json). A link whose address is not set is logged and opens nothing.
class Social {
 public:
  enum class Link { Store, LikeFacebook, Facebook, Twitter };

  // The game's page in the store; raises StoreOpened whether or not a page could be opened.
  static void OpenStore();
  static void LikeFacebook();
  static void OpenFacebook();
  static void OpenTwitter();
  static engine::Signal<>& StoreOpened();

  static const std::string& Address(Link link);
  static void SetAddress(Link link, std::string url);
  // The name of the link's setting ("storeUrl" ...).
  static std::string_view SettingName(Link link);
  // Every address back to unset. For tests.
  static void ResetForTesting();

  Social() = delete;

 private:
  static void Open(Link link);
};

}  // namespace bocce
