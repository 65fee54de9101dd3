#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/PurchaseService.h"

namespace bocce {

// The coin packs: registers them with the platform's purchase service, starts purchases and
// credits the coins when the service reports one. A pack is credited once per transaction id
// (PurchaseCreditJournal), also when the service reports it twice or the process died half way;
// what the service still owes at the next start it reports again after initialisation.
//
// The state is static and lives as long as the process; the component only starts the
// initialisation when its object starts (any scene with coin packs carries one).
class Purchaser : public engine::Component {
 public:
  enum class ProductId : std::int32_t {
    coins1 = 0,
    coins2 = 1,
    coins3 = 2,
    coins5 = 3,
    coins10 = 4,
    coins20 = 5,
    coins50 = 6
  };
  using Product = engine::PurchaseService::Product;

  static constexpr std::array<ProductId, 7> kProductIds{
      ProductId::coins1,  ProductId::coins2,  ProductId::coins3, ProductId::coins5,
      ProductId::coins10, ProductId::coins20, ProductId::coins50};
  static std::string_view Name(ProductId id);
  static std::optional<ProductId> Parse(std::string_view name);
  static std::int32_t Coins(ProductId id);

  void Start() override;

  // Registers the packs and initialises the service unless that was done (or is under way).
  static void Initialize();
  static bool IsInitialized();
  // The service's products in ProductId order; empty until initialised.
  static const std::vector<Product>& Products();
  static void BuyProduct(const Product* product);
  static void RestorePurchases();

  // The service's callbacks.
  static void OnInitialized();
  static void OnInitializeFailed(engine::PurchaseService::InitializationFailureReason reason);
  static engine::PurchaseService::ProcessingResult ProcessPurchase(
      const engine::PurchaseService::Purchase& purchase);
  static void OnPurchaseFailed(const Product& product, engine::PurchaseService::PurchaseFailureReason reason);

  // Back to uninitialised, as at process start. For tests.
  static void ResetForTesting();
};

}  // namespace bocce
