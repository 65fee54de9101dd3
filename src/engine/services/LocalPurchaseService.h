#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/services/PurchaseLedger.h"
#include "engine/services/PurchaseService.h"

namespace engine {

class LocalPurchasePanel;

// How the confirmation panel looks; the game gives its own colours and words.
struct PurchasePanelStyle {
  Color background{0.06f, 0.1f, 0.2f, 0.92f};
  Color card{0.16f, 0.24f, 0.42f, 1.0f};
  Color text{0.97f, 0.97f, 0.97f, 1.0f};
  Color buyColor{0.3f, 0.66f, 0.3f, 1.0f};
  std::string question = "Buy this item?";
  std::string buyLabel = "Buy";
  std::string cancelLabel = "Cancel";
};

// The desktop stand-in of a platform store. The catalogue (titles and prices) is the text
// resource "Purchases/Catalogue" (JSON: "currency" and "products", each with "id", "title",
// "price" and "value"); a registered id that it lacks is not available for purchase.
//
// A purchase asks first on a panel of its own above everything ("PurchasePanel" with
// "PurchaseTitle", "PurchasePrice", "PurchaseButtonBuy" and "PurchaseButtonCancel"); Buy takes the
// money: the purchase goes into the ledger as Paid with a new transaction id, and only then is
// reported to the listener; its answer Complete turns the entry to Completed. Cancel reports
// UserCancelled. Without a runtime (no scene to show the panel on) or with SetConfirmAutomatically
// the panel is skipped as if Buy were pressed.
//
// At Initialize every purchase the ledger still holds as Paid (the process died before the game
// answered, or the game answered Pending) is reported again, after OnInitialized.
//
// For tests and for trying the failure paths by hand, initialisation and purchases can be made
// to fail with a given reason.
class LocalPurchaseService final : public PurchaseService {
 public:
  struct Options {
    std::string catalogueResource = "Purchases/Catalogue";
    // Empty: PurchaseLedger's default file in the data directory.
    std::filesystem::path ledgerFile;
    bool supportsRestore = false;
  };

  LocalPurchaseService();
  explicit LocalPurchaseService(Options options);
  ~LocalPurchaseService() override;

  void Initialize(const std::vector<std::string>& consumableIds, Listener* listener) override;
  std::vector<Product> Products() const override { return products_; }
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const std::string& transactionId) override;
  bool SupportsRestore() const override { return options_.supportsRestore; }
  void RestoreTransactions(std::function<void(bool)> done) override;

  void SetInitializeFailure(std::optional<InitializationFailureReason> reason) {
    initializeFailure_ = reason;
  }
  // Every purchase fails with `reason` (after the panel's Buy, before any money is taken).
  void SetPurchaseFailure(std::optional<PurchaseFailureReason> reason) { purchaseFailure_ = reason; }
  void SetConfirmAutomatically(bool automatic) { confirmAutomatically_ = automatic; }
  // Asked each time the panel opens, so that its words follow the game's language.
  void SetPanelStyle(std::function<PurchasePanelStyle()> style) { style_ = std::move(style); }
  // The product being asked about on the panel; empty when none is.
  const std::string& Asking() const { return asking_; }
  LocalPurchasePanel* Panel() const { return panel_.Get(); }
  const PurchaseLedger& Ledger() const { return ledger_; }

  // Test hook: called with "ledger-paid" once a purchase is in the ledger as Paid (before the
  // listener hears of it) and "ledger-completed" once it is Completed, so that a test process
  // can die exactly there.
  static void SetStepHook(std::function<void(std::string_view step)> hook);

 private:
  void PanelClosed(bool buy);
  void Pay(const std::string& productId);
  void Deliver(const PurchaseLedger::Entry& entry);
  Product* FindProduct(const std::string& productId);
  static std::string NewTransactionId();

  Options options_;
  std::function<PurchasePanelStyle()> style_;
  Listener* listener_ = nullptr;
  std::vector<Product> products_;
  PurchaseLedger ledger_;
  bool initialized_ = false;
  std::optional<InitializationFailureReason> initializeFailure_;
  std::optional<PurchaseFailureReason> purchaseFailure_;
  bool confirmAutomatically_ = false;
  std::string asking_;
  Ref<LocalPurchasePanel> panel_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
