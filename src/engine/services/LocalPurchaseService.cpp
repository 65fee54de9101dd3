/*
 * Runs a purchase from question to delivery on this machine, with products_ as the offer and
 * ledger_ as the record of what was paid. Initialize has to succeed first: it joins the requested
 * ids with the catalogue, marks the owed products and delivers the owed entries. InitiatePurchase
 * then asks, PanelClosed takes the answer, Pay writes the ledger and Deliver hands the entry to
 * the listener, whose Complete leads on to ConfirmPendingPurchase. Between them, asking_ and
 * hasReceipt hold off a purchase while another question is open or the same product is still owed.
 */
#include "engine/services/LocalPurchaseService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalPurchasePanel.h"

namespace engine {
namespace {

// Kept as a function-local static, so it is built on first use and shared by every service in the
// process. An empty hook makes ReachedStep do nothing.
std::function<void(std::string_view)>& StepHook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void ReachedStep(std::string_view step) {
  if (StepHook())
    StepHook()(step);
}

struct CatalogueEntry {
  std::string title;
  std::string price;
  double value = 0.0;
};

// The catalogue by product id; a resource that is missing or not a catalogue gives none (logged).
std::vector<std::pair<std::string, CatalogueEntry>> ReadCatalogue(const std::string& resource,
                                                                  std::string& currency) {
  std::vector<std::pair<std::string, CatalogueEntry>> entries;
  const auto text = Resources::LoadText(resource);
  if (!text) {
    Log::Error("The purchase catalogue '" + resource + "' is missing.");
    return entries;
  }
  // With exceptions switched off, a syntax error yields a discarded value, which is not an object
  // and so ends in the same error as a wrong shape.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object() || !json.contains("products") || !json["products"].is_array()) {
    Log::Error("The purchase catalogue '" + resource + "' is not a catalogue.");
    return entries;
  }
  currency = json.value("currency", std::string());
  for (const nlohmann::json& p : json["products"]) {
    // An entry without a string id is skipped alone and the rest still count. A missing title,
    // price or value only leaves that field at its default.
    if (!p.is_object() || !p.contains("id") || !p["id"].is_string())
      continue;
    CatalogueEntry entry;
    if (p.contains("title") && p["title"].is_string())
      entry.title = p["title"].get<std::string>();
    if (p.contains("price") && p["price"].is_string())
      entry.price = p["price"].get<std::string>();
    if (p.contains("value") && p["value"].is_number())
      entry.value = p["value"].get<double>();
    entries.emplace_back(p["id"].get<std::string>(), std::move(entry));
  }
  return entries;
}

}  // namespace

LocalPurchaseService::LocalPurchaseService() : LocalPurchaseService(Options{}) {}

LocalPurchaseService::LocalPurchaseService(Options options)
    : options_(std::move(options)),
      ledger_(options_.ledgerFile.empty() ? PurchaseLedger() : PurchaseLedger(options_.ledgerFile)) {}

// The flag is cleared before the panel is destroyed: the panel then reports Cancel from OnDestroy,
// and the callback made in InitiatePurchase sees false and does not call into a service that is
// going away.
LocalPurchaseService::~LocalPurchaseService() {
  *alive_ = false;
  if (LocalPurchasePanel* panel = panel_.Get())
    panel->Owner().World().Destroy(panel->Owner());
}

void LocalPurchaseService::SetStepHook(std::function<void(std::string_view)> hook) {
  StepHook() = std::move(hook);
}

void LocalPurchaseService::Initialize(const std::vector<std::string>& consumableIds, Listener* listener) {
  listener_ = listener;
  // Stays false on each early return below, which makes InitiatePurchase return without a word
  // until a later Initialize succeeds.
  initialized_ = false;
  products_.clear();
  if (!listener_)
    return;
  if (initializeFailure_) {
    listener_->OnInitializeFailed(*initializeFailure_);
    return;
  }
  std::string currency;
  const auto catalogue = ReadCatalogue(options_.catalogueResource, currency);
  for (const std::string& id : consumableIds) {
    Product product;
    product.id = id;
    product.storeSpecificId = id;
    // Ids are matched exactly, and the first entry wins if the catalogue repeats one. An id
    // without a match still becomes a product, but keeps its default availability.
    auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& e) { return e.first == id; });
    if (it != catalogue.end()) {
      product.availableToPurchase = true;
      product.localizedTitle = it->second.title;
      product.localizedPriceString = it->second.price;
      product.localizedPrice = it->second.value;
      product.isoCurrencyCode = currency;
    }
    products_.push_back(std::move(product));
  }
  // Also true for an empty id list, so initialising with no ids fails with the same reason.
  if (std::none_of(products_.begin(), products_.end(),
                   [](const Product& p) { return p.availableToPurchase; })) {
    listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
    return;
  }
  ledger_.Load();
  // Marking comes before OnInitialized, so a listener that looks at the products there already
  // sees which are owed. If one product has several owed entries, the last one's transaction id
  // stays.
  for (const PurchaseLedger::Entry& owed : ledger_.Owed()) {
    if (Product* product = FindProduct(owed.productId)) {
      product->hasReceipt = true;
      product->transactionId = owed.transactionId;
    }
  }
  // Set before the listener is told, so that it may start a purchase from within OnInitialized.
  initialized_ = true;
  listener_->OnInitialized();
  // What was paid for and not yet answered Complete is owed: report it again.
  for (const PurchaseLedger::Entry& owed : ledger_.Owed()) {
    // Checked on every round because the listener's own code runs in between and may call
    // Initialize with a null listener.
    if (!listener_)
      break;
    Deliver(owed);
  }
}

void LocalPurchaseService::InitiatePurchase(const std::string& productId) {
  if (!initialized_ || !listener_)
    return;
  Product* product = FindProduct(productId);
  if (!product || !product->availableToPurchase) {
    // The listener is handed a product in every failure, so an unregistered id gets a bare one
    // that carries only the id.
    Product unknown;
    unknown.id = unknown.storeSpecificId = productId;
    listener_->OnPurchaseFailed(product ? *product : unknown, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  // One question at a time for the whole service, and one unconfirmed purchase per product: a
  // product whose receipt is still open cannot be paid for again.
  if (!asking_.empty() || product->hasReceipt) {
    listener_->OnPurchaseFailed(*product, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  // Set before either path below, since PanelClosed learns from it which product the answer
  // belongs to.
  asking_ = productId;
  if (confirmAutomatically_ || !Runtime::Current()) {
    PanelClosed(true);
    return;
  }
  // The panel's callback can outlive the service, so it holds a weak pointer to the flag and looks
  // at that before touching this.
  std::weak_ptr<bool> alive = alive_;
  LocalPurchasePanel* panel =
      LocalPurchasePanel::Create(style_ ? style_() : PurchasePanelStyle{}, product->localizedTitle,
                                 product->localizedPriceString, [this, alive](bool buy) {
                                   if (auto a = alive.lock(); a && *a)
                                     PanelClosed(buy);
                                 });
  panel_ = Ref<LocalPurchasePanel>(panel);
}

void LocalPurchaseService::PanelClosed(bool buy) {
  // The question is cleared before the listener hears anything, so that it can start another
  // purchase from within OnPurchaseFailed instead of being told that one is pending.
  const std::string productId = std::exchange(asking_, std::string());
  panel_ = Ref<LocalPurchasePanel>();
  // Looked up again by id, because Initialize may have refilled products_ while the panel was
  // open. If the product is gone, the answer is dropped.
  Product* product = FindProduct(productId);
  if (!product || !listener_)
    return;
  if (!buy) {
    listener_->OnPurchaseFailed(*product, PurchaseFailureReason::UserCancelled);
    return;
  }
  if (purchaseFailure_) {
    listener_->OnPurchaseFailed(*product, *purchaseFailure_);
    return;
  }
  Pay(productId);
}

void LocalPurchaseService::Pay(const std::string& productId) {
  const PurchaseLedger::Entry entry{NewTransactionId(), productId, PurchaseLedger::State::Paid};
  // The money is taken only once the ledger holds the purchase; a ledger that cannot be written
  // takes nothing.
  if (!ledger_.Add(entry)) {
    if (Product* product = FindProduct(productId))
      listener_->OnPurchaseFailed(*product, PurchaseFailureReason::Unknown);
    return;
  }
  ReachedStep("ledger-paid");
  // The receipt is set before delivery, so that a Complete answer, which confirms inside Deliver,
  // finds the matching transaction id and clears it again.
  if (Product* product = FindProduct(productId)) {
    product->hasReceipt = true;
    product->transactionId = entry.transactionId;
  }
  Deliver(entry);
}

// Any answer other than Complete leaves the entry Paid; it is then settled by a later
// ConfirmPendingPurchase or delivered again at the next successful Initialize.
void LocalPurchaseService::Deliver(const PurchaseLedger::Entry& entry) {
  const ProcessingResult result = listener_->ProcessPurchase({entry.productId, entry.transactionId});
  if (result == ProcessingResult::Complete)
    ConfirmPendingPurchase(entry.transactionId);
}

void LocalPurchaseService::ConfirmPendingPurchase(const std::string& transactionId) {
  const PurchaseLedger::Entry* entry = ledger_.Find(transactionId);
  // An unknown id or an entry already Completed is ignored, so confirming twice does no harm to
  // the ledger and reaches the step hook once.
  if (!entry || entry->state != PurchaseLedger::State::Paid)
    return;
  // Copied before SetState, so that the lines after it do not depend on a pointer into the ledger
  // that is being changed.
  const std::string productId = entry->productId;
  if (!ledger_.SetState(transactionId, PurchaseLedger::State::Completed))
    return;
  ReachedStep("ledger-completed");
  Product* product = FindProduct(productId);
  // Only the transaction the product currently shows clears its receipt. With T1 and T2 owed for
  // one product and T2 shown, confirming T1 leaves hasReceipt set and confirming T2 clears it.
  if (product && product->transactionId == transactionId)
    product->hasReceipt = false;
}

void LocalPurchaseService::RestoreTransactions(std::function<void(bool)> done) {
  // Consumables leave nothing to restore; what is owed was reported again at Initialize.
  if (done)
    done(options_.supportsRestore && initialized_);
}

// The pointer leads into products_ and is valid only until Initialize clears or refills that
// vector, so it should not be kept across calls.
PurchaseService::Product* LocalPurchaseService::FindProduct(const std::string& productId) {
  auto it =
      std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.id == productId; });
  return it == products_.end() ? nullptr : &*it;
}

std::string LocalPurchaseService::NewTransactionId() {
  // Unique across processes: the wall clock in microseconds and 64 random bits.
  static std::mt19937_64 bits{std::random_device{}()};
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // The longest text is 6 characters of prefix, 20 for a signed 64-bit number, a dash and 16 hex
  // digits: 43, or 44 with the terminator, which fits in 64.
  char text[64];
  std::snprintf(text, sizeof text, "LOCAL-%lld-%016llx", static_cast<long long>(micros),
                static_cast<unsigned long long>(bits()));
  return text;
}

}  // namespace engine
