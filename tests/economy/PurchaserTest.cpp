/*
 * Runs the coin packs from the purchase call to the credited profile over the local store,
 * including refused, cancelled, repeated and interrupted purchases. Three records have to agree:
 * the store's ledger of what was paid, the credit journal of which transactions were credited, and
 * the profile's coins. A test starts from a saved profile of 25 coins, calls
 * Purchaser::Initialize, buys or reports a purchase, and compares these records with the log and
 * the analytics events. Restart rebuilds the game's state from the same folder, which shows what
 * has really reached the disk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/PurchaseCreditJournal.h"
#include "economy/Purchaser.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalPurchasePanel.h"
#include "engine/services/MemoryAnalytics.h"
#include "support/PlatformFixture.h"

namespace bocce {
namespace {

using engine::PurchaseService;

// The coin packs over the local store: the confirmation is taken as given, the clock is set,
// analytics are kept in memory, and saves with a cloud merge are counted.
class PurchaserTest : public testing_support::PlatformFixture {
 protected:
  PurchaserTest() {
    auto memory = std::make_unique<engine::MemoryAnalytics>();
    // The raw pointer is taken before ownership moves to Analytics, so the tests can read the
    // events; it is valid only while that object stays installed.
    analytics = memory.get();
    engine::Analytics::Install(std::move(memory));
    engine::DateTime::SetNowForTesting(now);
    Settings::SetSyncRequest([this] { ++syncs; });
    purchaseStore->SetConfirmAutomatically(true);
    Settings::Data().SetPointsCoins(0, 25);
    // Saved so that Restart finds the 25 coins on disk. The argument false asks for no cloud
    // merge, so syncs stays 0.
    Settings::Save(false);
  }

  const Purchaser::Product* Pack(const std::string& id) {
    for (const auto& p : Purchaser::Products())
      if (p.id == id)
        return &p;
    // Null means that no pack has this id. Otherwise the result points into the product list
    // itself, so look the pack up again after a Restart.
    return nullptr;
  }
  // The next start of the game: the profile read back from its file, the store and the packs new.
  void Restart() {
    // The profile must be loaded before Initialize, because starting the packs may credit a
    // purchase still owed, and a later load would replace those coins with the old total.
    Settings::ResetForTesting();
    Settings::Load();
    Purchaser::ResetForTesting();
    UseStore();
    // The setting was made on the previous store, so the new one needs it again.
    purchaseStore->SetConfirmAutomatically(true);
    Purchaser::Initialize();
  }

  engine::DateTime now = engine::DateTime::FromDate(2026, 12, 24);
  engine::MemoryAnalytics* analytics = nullptr;
  int syncs = 0;
};

struct PackCase {
  const char* id;
  int coins;
};

TEST_F(PurchaserTest, EveryPackCreditsItsCoinsOnceSavesWithASyncAndHoldsBackTheFreeCoins) {
  const PackCase packs[] = {{"coins1", 1000},   {"coins2", 2000},   {"coins3", 3000},  {"coins5", 5000},
                            {"coins10", 10000}, {"coins20", 20000}, {"coins50", 50000}};
  Purchaser::Initialize();
  ASSERT_TRUE(Purchaser::IsInitialized());
  ASSERT_EQ(Purchaser::Products().size(), 7u);
  // Runs up from 25: 1025 after coins1, 3025 after coins2, and 91025 after all seven packs.
  int expected = 25;
  for (const PackCase& pack : packs) {
    SCOPED_TRACE(pack.id);
    const Purchaser::Product* product = Pack(pack.id);
    ASSERT_NE(product, nullptr);
    EXPECT_FALSE(product->localizedPriceString.empty());
    const int syncsBefore = syncs;
    const int toSyncBefore = Settings::Data().GetCoinsToSync();
    Purchaser::BuyProduct(product);
    expected += pack.coins;
    EXPECT_EQ(Settings::Data().GetCoins(), expected);
    // The sync request is only counted in this fixture. No merge takes the amount away, so it
    // grows by each pack.
    EXPECT_EQ(Settings::Data().GetCoinsToSync(), toSyncBefore + pack.coins);
    EXPECT_EQ(syncs, syncsBefore + 1);
    EXPECT_TRUE(log.Contains("Purchasing product asychronously: '" + std::string(pack.id) + "'"));
    EXPECT_TRUE(log.Contains("ProcessPurchase: PASS. Product: '" + std::string(pack.id) + "'"));
    ASSERT_FALSE(analytics->Events().empty());
    EXPECT_EQ(analytics->Events().back().Parameter("Status"), "Purchased");
    EXPECT_EQ(analytics->Events().back().Parameter("product"), pack.id);
  }
  // The clock is fixed, so the time of the last purchase can be compared exactly.
  EXPECT_EQ(Settings::Data().AdsCoinsLastCollectedTime, now);
  EXPECT_TRUE(purchaseStore->Ledger().Owed().empty());
  // Completed purchases stay in the ledger as entries; only the list of owed ones is empty.
  EXPECT_EQ(purchaseStore->Ledger().Entries().size(), 7u);
  EXPECT_EQ(PurchaseCreditJournal::Credited().size(), 7u);
  Restart();
  EXPECT_EQ(Settings::Data().GetCoins(), expected);
}

TEST_F(PurchaserTest, TheSameTransactionReportedTwiceCreditsOnceAlsoAfterARestart) {
  Purchaser::Initialize();
  // ProcessPurchase is called directly, as a store would report a purchase, so the ledger plays no
  // part. The transaction id decides what counts as a repeat: T-1 brings 25 to 5025 once, and T-2
  // brings it to 10025.
  const PurchaseService::Purchase purchase{"coins5", "T-1"};
  EXPECT_EQ(Purchaser::ProcessPurchase(purchase), PurchaseService::ProcessingResult::Complete);
  EXPECT_EQ(Purchaser::ProcessPurchase(purchase), PurchaseService::ProcessingResult::Complete);
  EXPECT_EQ(Settings::Data().GetCoins(), 5025);
  Restart();
  // After the restart, nothing in memory knows T-1 any more; the refusal to credit it again rests
  // on the journal file.
  EXPECT_EQ(Purchaser::ProcessPurchase(purchase), PurchaseService::ProcessingResult::Complete);
  EXPECT_EQ(Settings::Data().GetCoins(), 5025);
  // Another transaction of the same pack is another purchase.
  EXPECT_EQ(Purchaser::ProcessPurchase({"coins5", "T-2"}), PurchaseService::ProcessingResult::Complete);
  EXPECT_EQ(Settings::Data().GetCoins(), 10025);
}

TEST_F(PurchaserTest, AReportOfAnUnknownProductIsAnsweredCompleteAndCreditsNothing) {
  Purchaser::Initialize();
  // No pack has the id coins7. The report is still answered Complete, but neither the journal nor
  // the coins change.
  EXPECT_EQ(Purchaser::ProcessPurchase({"coins7", "T-9"}), PurchaseService::ProcessingResult::Complete);
  EXPECT_EQ(Settings::Data().GetCoins(), 25);
  EXPECT_EQ(syncs, 0);
  EXPECT_TRUE(PurchaseCreditJournal::Credited().empty());
}

TEST_F(PurchaserTest, BeforeInitialisationOrForAMissingProductBuyingOnlyLogs) {
  // Built by hand and marked as available, so that the missing initialisation is the only reason
  // to refuse it.
  Purchaser::Product pack;
  pack.id = pack.storeSpecificId = "coins1";
  pack.availableToPurchase = true;
  Purchaser::BuyProduct(&pack);
  EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
  purchaseStore->SetInitializeFailure(PurchaseService::InitializationFailureReason::PurchasingUnavailable);
  Purchaser::Initialize();
  EXPECT_FALSE(Purchaser::IsInitialized());
  EXPECT_TRUE(log.Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));

  // A failed start is not final: after the reset, and with the failure lifted, the same store
  // initialises.
  Purchaser::ResetForTesting();
  purchaseStore->SetInitializeFailure(std::nullopt);
  Purchaser::Initialize();
  ASSERT_TRUE(Purchaser::IsInitialized());
  // Cleared so that the count below covers just the two refused calls, one entry for each.
  log.Clear();
  Purchaser::BuyProduct(nullptr);
  Purchaser::Product unavailable = pack;
  unavailable.availableToPurchase = false;
  Purchaser::BuyProduct(&unavailable);
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_TRUE(log.Contains(
      "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
  EXPECT_EQ(Settings::Data().GetCoins(), 25);
  EXPECT_TRUE(purchaseStore->Ledger().Entries().empty());
}

TEST_F(PurchaserTest, AFailedOrCancelledPurchaseCreditsNothingAndIsReportedWithItsReason) {
  Purchaser::Initialize();
  purchaseStore->SetPurchaseFailure(PurchaseService::PurchaseFailureReason::PaymentDeclined);
  Purchaser::BuyProduct(Pack("coins10"));
  EXPECT_TRUE(
      log.Contains("OnPurchaseFailed: FAIL. Product: 'coins10', PurchaseFailureReason: PaymentDeclined"));
  ASSERT_FALSE(analytics->Events().empty());
  EXPECT_EQ(analytics->Events().back().Parameter("Status"), "Failed: PaymentDeclined");
  // The failure set above stays in force until it is lifted, and would otherwise hide the cancel
  // tested next.
  purchaseStore->SetPurchaseFailure(std::nullopt);

  // The panel's Cancel, here without the screen: the panel is shown and its object destroyed.
  purchaseStore->SetConfirmAutomatically(false);
  Purchaser::BuyProduct(Pack("coins10"));
  ASSERT_NE(purchaseStore->Panel(), nullptr);
  EXPECT_EQ(purchaseStore->Asking(), "coins10");
  // Destroying the panel before it is answered must count as UserCancelled, just as the button
  // does.
  rt.Destroy(purchaseStore->Panel()->Owner());
  Frames(1);
  EXPECT_TRUE(
      log.Contains("OnPurchaseFailed: FAIL. Product: 'coins10', PurchaseFailureReason: UserCancelled"));
  EXPECT_EQ(Settings::Data().GetCoins(), 25);
  // Neither the declined nor the cancelled purchase reaches the ledger, so a later start finds
  // nothing to credit.
  EXPECT_TRUE(purchaseStore->Ledger().Entries().empty());
  EXPECT_EQ(syncs, 0);
}

TEST_F(PurchaserTest, RestoringPurchasesLogsWhatThePlatformAllows) {
  Purchaser::RestorePurchases();
  EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not initialized."));
  Purchaser::Initialize();
  Purchaser::RestorePurchases();
  EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not supported on this platform. Current = desktop"));
  UsePlatform(Platform::Ios);
  Purchaser::ResetForTesting();
  // Restoring is an option of the store, so a service with it switched on is installed directly
  // here in place of the fixture's usual one.
  engine::LocalPurchaseService::Options ios;
  ios.supportsRestore = true;
  engine::PurchaseService::Install(std::make_unique<engine::LocalPurchaseService>(ios));
  Purchaser::Initialize();
  Purchaser::RestorePurchases();
  EXPECT_TRUE(log.Contains("RestorePurchases started ..."));
  EXPECT_TRUE(log.Contains(
      "RestorePurchases continuing: True. If no further messages, no purchases available to restore."));
}

TEST_F(PurchaserTest, APurchaseLeftOwedIsCreditedAtTheNextStart) {
  Purchaser::Initialize();
  // The journal cannot be written (its name is taken by a folder): the pack stays owed.
  std::filesystem::create_directories(PurchaseCreditJournal::FilePath());
  Purchaser::BuyProduct(Pack("coins2"));
  // The coins are still 25 although the pack is paid: a credit that cannot be entered in the
  // journal must not reach the profile, or the next start would add it a second time.
  EXPECT_EQ(Settings::Data().GetCoins(), 25);
  ASSERT_EQ(purchaseStore->Ledger().Owed().size(), 1u);
  // A second purchase of the same pack waits for the first.
  Purchaser::BuyProduct(Pack("coins2"));
  EXPECT_TRUE(log.Contains("PurchaseFailureReason: ExistingPurchasePending"));
  std::filesystem::remove_all(PurchaseCreditJournal::FilePath());
  Restart();
  // 25 + 2000: the owed pack is credited once, and the refused second purchase adds nothing.
  EXPECT_EQ(Settings::Data().GetCoins(), 2025);
  EXPECT_TRUE(purchaseStore->Ledger().Owed().empty());
  // Another start finds nothing owed and must leave the total alone.
  Restart();
  EXPECT_EQ(Settings::Data().GetCoins(), 2025);
}

}  // namespace
}  // namespace bocce
