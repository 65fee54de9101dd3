#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/PurchaseCreditJournal.h"
#include "economy/Purchaser.h"
#include "economy/Settings.h"
#include "support/ChildProcess.h"
#include "support/PlatformFixture.h"

namespace bocce {
namespace {

// "ledger_paid" for ledger-paid.
std::string StepName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// A child process buys the 1000-coin pack on a profile holding 25 coins and dies at one step
// between the store taking the money and the store hearing that the coins are credited. The next
// start of the game (this test process, on the same data folder) must hold 1025 coins: the pack
// credited exactly once, whichever step the first process died at, and nothing left owed. A
// start after that changes nothing.
class PurchaseCrashTest : public testing_support::PlatformFixture,
                          public ::testing::WithParamInterface<const char*> {
 protected:
  int RunChild(const std::string& step) {
    return testing_support::RunChildProcess({BOCCE_PURCHASE_CRASH_CHILD, dir.string(), step});
  }
  void Start() {
    Settings::ResetForTesting();
    Settings::Load();
    Purchaser::ResetForTesting();
    UseStore();
    Purchaser::Initialize();
  }
};

TEST_P(PurchaseCrashTest, AProcessKilledAtAnyStepOfAPurchaseCreditsThePackExactlyOnce) {
  const std::string step = GetParam();
  Settings::Data().SetPointsCoins(0, 25);
  ASSERT_TRUE(Settings::Save(false));

  EXPECT_EQ(RunChild(step), step == "none" ? 0 : 3) << "the child must die at " << step;

  Start();
  EXPECT_EQ(Settings::Data().GetCoins(), 1025);
  EXPECT_TRUE(purchaseStore->Ledger().Owed().empty());
  ASSERT_EQ(purchaseStore->Ledger().Entries().size(), 1u);
  EXPECT_TRUE(PurchaseCreditJournal::IsCredited(purchaseStore->Ledger().Entries().front().transactionId));
  EXPECT_FALSE(PurchaseCreditJournal::Current().has_value());
  Start();
  EXPECT_EQ(Settings::Data().GetCoins(), 1025);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, PurchaseCrashTest,
                         ::testing::Values("none", "ledger-paid", "journal-written", "profile-saved",
                                           "journal-credited", "ledger-completed"),
                         StepName);

// A pack bought in an earlier run, then a second purchase killed at one step, and then the
// credit journal found cut short (the device never finished writing it). The next start credits
// each pack exactly once: 2015 coins from 15, nothing owed, and a start after that changes
// nothing.
class PurchaseCrashDamagedJournalTest : public PurchaseCrashTest {};

TEST_P(PurchaseCrashDamagedJournalTest, ACutJournalNeverCreditsAPackAgain) {
  const std::string step = GetParam();
  Settings::Data().SetPointsCoins(0, 15);
  ASSERT_TRUE(Settings::Save(false));
  ASSERT_EQ(RunChild("none"), 0);
  EXPECT_EQ(RunChild(step), 3) << "the child must die at " << step;
  std::filesystem::resize_file(PurchaseCreditJournal::FilePath(), 20);

  Start();
  EXPECT_EQ(Settings::Data().GetCoins(), 2015);
  EXPECT_TRUE(purchaseStore->Ledger().Owed().empty());
  ASSERT_EQ(purchaseStore->Ledger().Entries().size(), 2u);
  for (const auto& entry : purchaseStore->Ledger().Entries())
    EXPECT_TRUE(PurchaseCreditJournal::IsCredited(entry.transactionId)) << entry.transactionId;
  Start();
  EXPECT_EQ(Settings::Data().GetCoins(), 2015);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, PurchaseCrashDamagedJournalTest,
                         ::testing::Values("journal-written", "profile-saved", "journal-credited",
                                           "ledger-completed"),
                         StepName);

}  // namespace
}  // namespace bocce
