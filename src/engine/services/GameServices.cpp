/*
 * Holds the one process-wide game service and converts platform names. Service and Install share a
 * single owning slot, which Service fills with a LocalGameServices whenever it finds it empty.
 */
#include "engine/services/GameServices.h"

#include "engine/services/LocalGameServices.h"

namespace engine {
namespace {

std::unique_ptr<GameServices>& Installed() {
  static std::unique_ptr<GameServices> service;
  return service;
}

}  // namespace

// Matches exact lower-case names, so "Desktop" gives nullopt.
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
    case Platform::Desktop:
      break;
  }
  return "desktop";
}

GameServices& GameServices::Service() {
  if (!Installed())
    Installed() = std::make_unique<LocalGameServices>();
  return *Installed();
}

std::unique_ptr<GameServices> GameServices::Install(std::unique_ptr<GameServices> service) {
  // Moving out leaves the slot null, so installing nullptr makes the next Service call build a
  // fresh default.
  std::unique_ptr<GameServices> previous = std::move(Installed());
  Installed() = std::move(service);
  return previous;
}

}  // namespace engine
