/*
 * Routes both static entry points through one locator type, with LocalAdService as its second
 * parameter, so installing and fetching use the same place.
 */
#include "engine/services/AdService.h"

#include "engine/services/LocalAdService.h"
#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

using Locator = ServiceLocator<AdService, LocalAdService>;

}  // namespace

AdService& AdService::Service() {
  return Locator::Get();
}

std::unique_ptr<AdService> AdService::Install(std::unique_ptr<AdService> service) {
  return Locator::Install(std::move(service));
}

}  // namespace engine
