/*
 * Turns platform names into enum values and back, and routes the process-wide service through a
 * locator that falls back to LocalGameServices.
 */
#include "engine/services/GameServices.h"

#include "engine/services/LocalGameServices.h"
#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

using Locator = ServiceLocator<GameServices, LocalGameServices>;

}  // namespace

// Matches exactly, case included: "ios" gives Ios, while "iOS" or an empty name gives nullopt.
std::optional<GameServices::Platform> GameServices::ParsePlatform(std::string_view name) {
  if (name == "desktop")
    return Platform::Desktop;
  if (name == "android")
    return Platform::Android;
  if (name == "ios")
    return Platform::Ios;
  return std::nullopt;
}

std::string_view GameServices::PlatformName(Platform platform) {
  switch (platform) {
    case Platform::Android:
      return "android";
    case Platform::Ios:
      return "ios";
    // Shares the final return, which also covers a value outside the enum.
    case Platform::Desktop:
      break;
  }
  return "desktop";
}

GameServices& GameServices::Service() {
  return Locator::Get();
}

std::unique_ptr<GameServices> GameServices::Install(std::unique_ptr<GameServices> service) {
  return Locator::Install(std::move(service));
}

}  // namespace engine
