/*
 * Ties the process-wide store slot to LocalSecureStore, which is built by the first Service call
 * that finds the slot empty and dropped by the next Install.
 */
#include "engine/services/SecureStore.h"

#include "engine/services/LocalSecureStore.h"
#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

using Locator = ServiceLocator<SecureStore, LocalSecureStore>;

}  // namespace

SecureStore& SecureStore::Service() {
  return Locator::Get();
}

std::unique_ptr<SecureStore> SecureStore::Install(std::unique_ptr<SecureStore> store) {
  return Locator::Install(std::move(store));
}

}  // namespace engine
