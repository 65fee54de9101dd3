/*
 * Sells coin packs through the purchase service and adds the coins to the profile. Initialize
 * settles the purchase journal and hands the service the product ids with a listener; the
 * service's answers come back through that listener to the static On... methods and
 * ProcessPurchase. BuyProduct merely starts a purchase, and the coins are added in
 * ProcessPurchase. The result returned there tells the service whether the purchase is done with
 * or still owed, so it depends on the journal and the profile both being written.
 */
#include "economy/Purchaser.h"

#include <algorithm>

#include "economy/PurchaseCreditJournal.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/GameServices.h"

namespace bocce {
namespace {

using engine::PurchaseService;

// requested is set by the first Initialize and initialized by the service's success answer.
// Between the two, buying and restoring are refused.
struct State {
  bool requested = false;
  bool initialized = false;
  std::vector<Purchaser::Product> products;
};

State& Shared() {
  static State state;
  return state;
}

// Holds no state; it passes the service's callbacks on to the static methods of Purchaser.
class ServiceListener final : public PurchaseService::Listener {
 public:
  void OnInitialized() override { Purchaser::OnInitialized(); }
  void OnInitializeFailed(PurchaseService::InitializationFailureReason reason) override {
    Purchaser::OnInitializeFailed(reason);
  }
  PurchaseService::ProcessingResult ProcessPurchase(const PurchaseService::Purchase& purchase) override {
    return Purchaser::ProcessPurchase(purchase);
  }
  void OnPurchaseFailed(const Purchaser::Product& product,
                        PurchaseService::PurchaseFailureReason reason) override {
    Purchaser::OnPurchaseFailed(product, reason);
  }
};

// A function-local static, so the pointer given to the service stays valid after Initialize has
// returned.
ServiceListener& Listener() {
  static ServiceListener listener;
  return listener;
}

// The price is looked up among the loaded products and stays empty if the product is not there, as
// when a purchase is reported before the products have been loaded.
void ReportTransaction(const std::string& productId, const std::string& transactionId,
                       const std::string& status) {
  std::string price;
  const auto& products = Shared().products;
  auto it = std::find_if(products.begin(), products.end(),
                         [&](const Purchaser::Product& p) { return p.id == productId; });
  if (it != products.end())
    price = it->localizedPriceString;
  engine::Analytics::Service().Send({"transaction",
                                     {{"label", "Store"},
                                      {"price", price},
                                      {"product", productId},
                                      {"transaction", transactionId},
                                      {"Status", status}}});
}

}  // namespace

// These names are also the product ids registered with the service and compared in Parse and
// OnInitialized. Changing one here changes what is asked of the store.
std::string_view Purchaser::Name(ProductId id) {
  switch (id) {
    case ProductId::coins1:
      return "coins1";
    case ProductId::coins2:
      return "coins2";
    case ProductId::coins3:
      return "coins3";
    case ProductId::coins5:
      return "coins5";
    case ProductId::coins10:
      return "coins10";
    case ProductId::coins20:
      return "coins20";
    case ProductId::coins50:
      return "coins50";
  }
  return {};
}

// Searches by way of Name, so the two cannot drift apart. The match is exact, and an unknown name
// gives nullopt.
std::optional<Purchaser::ProductId> Purchaser::Parse(std::string_view name) {
  for (ProductId id : kProductIds)
    if (Name(id) == name)
      return id;
  return std::nullopt;
}

// The amount credited for a pack: coins5 gives 5000 and coins50 gives 50000. A new product needs a
// case here as well as in Name, or it would credit 0.
std::int32_t Purchaser::Coins(ProductId id) {
  switch (id) {
    case ProductId::coins1:
      return 1000;
    case ProductId::coins2:
      return 2000;
    case ProductId::coins3:
      return 3000;
    case ProductId::coins5:
      return 5000;
    case ProductId::coins10:
      return 10000;
    case ProductId::coins20:
      return 20000;
    case ProductId::coins50:
      return 50000;
  }
  return 0;
}

void Purchaser::Start() {
  Initialize();
}

void Purchaser::Initialize() {
  State& s = Shared();
  if (s.requested || s.initialized)
    return;
  // Set before the service is called and not taken back on failure, so later calls return at once
  // and the listener is registered once per run.
  s.requested = true;
  // A credit left half way by a process that died is settled before the service reports again
  // what it still owes.
  PurchaseCreditJournal::Recover();
  std::vector<std::string> ids;
  for (ProductId id : kProductIds)
    ids.emplace_back(Name(id));
  PurchaseService::Service().Initialize(ids, &Listener());
}

bool Purchaser::IsInitialized() {
  return Shared().initialized;
}

const std::vector<Purchaser::Product>& Purchaser::Products() {
  return Shared().products;
}

// Takes a pointer so that a product that was not found can be passed as null. The outcome arrives
// later, through ProcessPurchase or OnPurchaseFailed.
void Purchaser::BuyProduct(const Product* product) {
  if (!IsInitialized()) {
    engine::Log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  if (!product || !product->availableToPurchase) {
    engine::Log::Info(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  engine::Log::Info("Purchasing product asychronously: '" + product->id + "'");
  PurchaseService::Service().InitiatePurchase(product->id);
}

void Purchaser::RestorePurchases() {
  if (!IsInitialized()) {
    engine::Log::Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  const auto platform = engine::GameServices::Service().GetPlatform();
  if (platform != engine::GameServices::Platform::Ios) {
    engine::Log::Info(std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") +
                      std::string(engine::GameServices::PlatformName(platform)));
    return;
  }
  engine::Log::Info("RestorePurchases started ...");
  // The callback just logs and captures nothing, so it does not matter how long after this call it
  // runs. No coins are added here.
  PurchaseService::Service().RestoreTransactions([](bool result) {
    engine::Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                      ". If no further messages, no purchases available to restore.");
  });
}

void Purchaser::OnInitialized() {
  engine::Log::Info("OnInitialized: PASS");
  State& s = Shared();
  s.initialized = true;
  // The list is rebuilt in the order of kProductIds, whatever order the service uses, and packs it
  // does not offer are left out. Pointers to products from an earlier list are invalid after this.
  s.products.clear();
  const std::vector<Product> all = PurchaseService::Service().Products();
  for (ProductId id : kProductIds) {
    auto it = std::find_if(all.begin(), all.end(), [id](const Product& p) { return p.id == Name(id); });
    if (it != all.end())
      s.products.push_back(*it);
  }
}

void Purchaser::OnInitializeFailed(PurchaseService::InitializationFailureReason reason) {
  // Left uninitialised but requested: the buy button stays disabled for this run.
  engine::Log::Info(std::string("OnInitializeFailed InitializationFailureReason:") +
                    PurchaseService::Name(reason));
}

// Credits one purchase in a fixed order: announce it in the journal, add the coins, save the
// profile, mark it credited. For coins10 that adds 10000 coins and no points. Complete is returned
// for a credit only when all of these steps succeeded; a step that fails returns Pending.
PurchaseService::ProcessingResult Purchaser::ProcessPurchase(const PurchaseService::Purchase& purchase) {
  const std::optional<ProductId> id = Parse(purchase.productId);
  if (!id)
    return PurchaseService::ProcessingResult::Complete;
  // The service may report a transaction again after it was credited, for instance when the game
  // stopped before its answer arrived. Complete settles it without adding coins.
  if (PurchaseCreditJournal::IsCredited(purchase.transactionId)) {
    engine::Log::Info("ProcessPurchase: transaction '" + purchase.transactionId + "' is credited already.");
    return PurchaseService::ProcessingResult::Complete;
  }
  // Without the journal written the credit could be counted twice after a crash: leave the
  // purchase owed, the service reports it again at the next start.
  if (!PurchaseCreditJournal::BeginCredit(purchase.transactionId))
    return PurchaseService::ProcessingResult::Pending;
  // The coins must not be added before BeginCredit, which records the profile's fingerprint as it
  // was without them.
  Settings::SaveData& data = Settings::Data();
  data.AddPointsCoins(0, Coins(*id));
  data.AdsCoinsLastCollectedTime = engine::DateTime::Now();
  if (!Settings::Save(true))
    return PurchaseService::ProcessingResult::Pending;
  PurchaseCreditJournal::ReachedStep("profile-saved");
  // The coins are in the profile file by now. If this write fails, the journal still names the
  // transaction, and Recover lists it as credited at the next start because the fingerprint has
  // changed.
  if (!PurchaseCreditJournal::FinishCredit(purchase.transactionId))
    return PurchaseService::ProcessingResult::Pending;
  engine::Log::Info("ProcessPurchase: PASS. Product: '" + purchase.productId + "'");
  ReportTransaction(purchase.productId, purchase.transactionId, "Purchased");
  return PurchaseService::ProcessingResult::Complete;
}

// Changes neither profile nor journal, since no credit was begun. The log names the store's own
// id, while the report uses the id that the price lookup needs.
void Purchaser::OnPurchaseFailed(const Product& product, PurchaseService::PurchaseFailureReason reason) {
  const std::string why = PurchaseService::Name(reason);
  engine::Log::Info("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                    "', PurchaseFailureReason: " + why);
  ReportTransaction(product.id, product.transactionId, "Failed: " + why);
}

// Clears the journal's memory too; otherwise the next Initialize would start with the earlier
// test's step hook still set.
void Purchaser::ResetForTesting() {
  Shared() = State{};
  PurchaseCreditJournal::ResetForTesting();
}

}  // namespace bocce
