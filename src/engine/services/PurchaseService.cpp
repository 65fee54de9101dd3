/*
 * Binds the process-wide purchase slot to its default and turns the two failure enums into text.
 * The locator is instantiated in this source, so code that includes the interface does not pull in
 * LocalPurchaseService. Service and Install work on the same slot, so a reference taken before an
 * Install must not be used after it.
 */
#include "engine/services/PurchaseService.h"

#include "engine/services/LocalPurchaseService.h"
#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

using Locator = ServiceLocator<PurchaseService, LocalPurchaseService>;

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
  // Reached only by a value outside the enumerators, such as 3 cast to the type.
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
  // A value outside the enumerators, such as 8, reads the same as the real Unknown (7).
  return "Unknown";
}

PurchaseService& PurchaseService::Service() {
  return Locator::Get();
}

// The result is null when the slot was empty or held the default that an earlier Service call
// made.
std::unique_ptr<PurchaseService> PurchaseService::Install(std::unique_ptr<PurchaseService> service) {
  return Locator::Install(std::move(service));
}

}  // namespace engine
