/*
 * Keeps one address per link in a static array, indexed by the enumerator, and hands it to the
 * engine's UrlOpener. The four public openers all go through Open, which warns and returns while
 * an address is still empty, so SetAddress has to come first. SettingName supplies the setting's
 * name for that warning.
 */
#include "economy/Social.h"

#include <array>
#include <cstddef>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/UrlOpener.h"

namespace bocce {
namespace {

// Must equal the number of Link enumerators: IndexOf casts the enumerator straight to an index, so
// a fifth link with this left at 4 would reach past the array's end.
constexpr std::size_t kLinkCount = 4;

std::array<std::string, kLinkCount>& Addresses() {
  static std::array<std::string, kLinkCount> addresses;
  return addresses;
}

std::size_t IndexOf(Social::Link link) {
  return static_cast<std::size_t>(link);
}

}  // namespace

void Social::Open(Link link) {
  const std::string& url = Address(link);
  if (url.empty()) {
    engine::Log::Warning("Social: no address is set for the link '" + std::string(SettingName(link)) +
                         "'; nothing is opened.");
    return;
  }
  engine::UrlOpener::Service().Open(url);
}

void Social::OpenStore() {
  engine::Log::Info("Opening the store page.");
  Open(Link::Store);
  StoreOpened().Emit();
}

void Social::LikeFacebook() {
  Open(Link::LikeFacebook);
}

void Social::OpenFacebook() {
  Open(Link::Facebook);
}

void Social::OpenTwitter() {
  Open(Link::Twitter);
}

engine::Signal<>& Social::StoreOpened() {
  static engine::Signal<> signal;
  return signal;
}

const std::string& Social::Address(Link link) {
  return Addresses()[IndexOf(link)];
}

void Social::SetAddress(Link link, std::string url) {
  Addresses()[IndexOf(link)] = std::move(url);
}

std::string_view Social::SettingName(Link link) {
  switch (link) {
    case Link::Store:
      return "storeUrl";
    case Link::LikeFacebook:
      return "likeFacebookUrl";
    case Link::Facebook:
      return "facebookUrl";
    case Link::Twitter:
      return "twitterUrl";
  }
  return "?";
}

void Social::ResetForTesting() {
  for (std::string& address : Addresses())
    address.clear();
}

}  // namespace bocce
