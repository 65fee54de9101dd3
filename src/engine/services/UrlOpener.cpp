/*
 * Both calls share one slot: with nothing installed, Service makes a RecordingUrlOpener there, and
 * a later Install drops it and returns null.
 */
#include "engine/services/UrlOpener.h"

#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

using Locator = ServiceLocator<UrlOpener, RecordingUrlOpener>;

}  // namespace

UrlOpener& UrlOpener::Service() {
  return Locator::Get();
}

std::unique_ptr<UrlOpener> UrlOpener::Install(std::unique_ptr<UrlOpener> service) {
  return Locator::Install(std::move(service));
}

}  // namespace engine
