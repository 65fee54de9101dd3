/*
 * Holds the one purchase service of the process and turns failure reasons into text. Service and
 * Install share the pointer behind Installed: the first fills it when it is empty, the second
 * swaps it.
 */
#include "engine/services/PurchaseService.h"

#include "engine/services/LocalPurchaseService.h"

namespace engine {
namespace {

// A function-local static is built at the first call, so it does not depend on the order of static
// initialisation.
std::unique_ptr<PurchaseService>& Installed() {
  static std::unique_ptr<PurchaseService> service;
  return service;
}

}  // namespace

const char* PurchaseService::Name(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

const char* PurchaseService::Name(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

// The reference holds until the service is destroyed. After Install(nullptr) the next call makes a
// new local one.
PurchaseService& PurchaseService::Service() {
  if (!Installed())
    Installed() = std::make_unique<LocalPurchaseService>();
  return *Installed();
}

// Ignoring the result destroys the previous service at once.
std::unique_ptr<PurchaseService> PurchaseService::Install(std::unique_ptr<PurchaseService> service) {
  std::unique_ptr<PurchaseService> previous = std::move(Installed());
  Installed() = std::move(service);
  return previous;
}

}  // namespace engine
