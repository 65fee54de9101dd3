#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The platform's in-app purchase service for consumable products. The game registers product
// ids, waits for initialisation, starts purchases and answers each purchase the service reports.
// A purchase the listener answers Pending stays owed: the service reports it again at the next
// initialisation until the listener answers Complete (or ConfirmPendingPurchase is called).
// A phone port installs its store's service; LocalPurchaseService is the desktop stand-in.
// Every call back happens on the main thread.
class PurchaseService {
 public:
  enum class InitializationFailureReason : std::int32_t {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2
  };
  enum class PurchaseFailureReason : std::int32_t {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
  };
  enum class ProcessingResult : std::int32_t { Complete = 0, Pending = 1 };

  struct Product {
    std::string id;
    std::string storeSpecificId;
    bool availableToPurchase = false;
    // Consumables never keep a receipt once completed; true only while a purchase is owed.
    bool hasReceipt = false;
    std::string transactionId;
    std::string localizedTitle;
    std::string localizedPriceString;
    double localizedPrice = 0.0;
    std::string isoCurrencyCode;
  };

  struct Purchase {
    std::string productId;
    std::string transactionId;
  };

  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual ProcessingResult ProcessPurchase(const Purchase& purchase) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
  };

  virtual ~PurchaseService() = default;

  // Registers the consumable products and starts initialising; the listener hears the outcome.
  // The listener must outlive the service's use of it or call Initialize again with another.
  virtual void Initialize(const std::vector<std::string>& consumableIds, Listener* listener) = 0;
  // The products known after initialisation, in the order they were registered.
  virtual std::vector<Product> Products() const = 0;
  // Starts buying one product; the listener hears ProcessPurchase or OnPurchaseFailed.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Marks a purchase answered Pending as done.
  virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
  // Only the stores that keep a purchase history restore (Apple's); others answer false.
  virtual bool SupportsRestore() const { return false; }
  // Asks the store to report past purchases again; `done` hears whether the request went through.
  virtual void RestoreTransactions(std::function<void(bool)> done) {
    if (done)
      done(false);
  }

  static const char* Name(InitializationFailureReason reason);
  static const char* Name(PurchaseFailureReason reason);

  // The process-wide service: a LocalPurchaseService until the app installs another.
  static PurchaseService& Service();
  static std::unique_ptr<PurchaseService> Install(std::unique_ptr<PurchaseService> service);
};

}  // namespace engine
