/*
 * Holds the one secure store of the process, made on first use and replaceable through Install.
 */
#include "engine/services/SecureStore.h"

#include "engine/services/LocalSecureStore.h"

namespace engine {
namespace {

std::unique_ptr<SecureStore>& Installed() {
  static std::unique_ptr<SecureStore> store;
  return store;
}

}  // namespace

SecureStore& SecureStore::Service() {
  if (!Installed())
    Installed() = std::make_unique<LocalSecureStore>();
  return *Installed();
}

// The caller owns the previous store, null if there was none; dropping it ends references to it.
std::unique_ptr<SecureStore> SecureStore::Install(std::unique_ptr<SecureStore> store) {
  std::unique_ptr<SecureStore> previous = std::move(Installed());
  Installed() = std::move(store);
  return previous;
}

}  // namespace engine
