/*
 * Keeps the process-wide advertising service in a single slot, which Service fills with a
 * LocalAdService when it finds it empty and Install swaps.
 */
#include "engine/services/AdService.h"

#include "engine/services/LocalAdService.h"

namespace engine {
namespace {

std::unique_ptr<AdService>& Installed() {
  static std::unique_ptr<AdService> service;
  return service;
}

}  // namespace

AdService& AdService::Service() {
  if (!Installed())
    Installed() = std::make_unique<LocalAdService>();
  return *Installed();
}

std::unique_ptr<AdService> AdService::Install(std::unique_ptr<AdService> service) {
  // Null when nothing has filled the slot yet.
  std::unique_ptr<AdService> previous = std::move(Installed());
  Installed() = std::move(service);
  return previous;
}

}  // namespace engine
