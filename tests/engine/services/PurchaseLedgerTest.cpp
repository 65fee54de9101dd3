/*
 * Checks the file-backed record of purchases, from payment until the goods are handed over. Add
 * and SetState write the file themselves, so a second ledger on the same path sees the changes
 * after Load. A file that cannot be read as a ledger is moved aside under another name, and
 * loading goes on with no entries.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/FileStore.h"
#include "engine/services/PurchaseLedger.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

class PurchaseLedgerTest : public ::testing::Test {
 protected:
  PurchaseLedgerTest() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~PurchaseLedgerTest() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bocce-ledger-" + std::to_string(::getpid()));
  // Built from `dir`, so it must stay declared below it.
  std::filesystem::path file = dir / PurchaseLedger::kFileName;
};

TEST_F(PurchaseLedgerTest, WhatIsPaidStaysOwedAcrossLoadsUntilCompleted) {
  PurchaseLedger ledger(file);
  ASSERT_TRUE(ledger.Add({"T1", "coins1", PurchaseLedger::State::Paid}));
  ASSERT_TRUE(ledger.Add({"T2", "coins5", PurchaseLedger::State::Paid}));
  ASSERT_TRUE(ledger.SetState("T1", PurchaseLedger::State::Completed));
  // A transaction that was never added cannot change state, and the call says so.
  EXPECT_FALSE(ledger.SetState("T9", PurchaseLedger::State::Completed));

  PurchaseLedger again(file);
  again.Load();
  ASSERT_EQ(again.Entries().size(), 2u);
  // A completed purchase stays among the entries but is no longer owed: two entries, one owed.
  ASSERT_EQ(again.Owed().size(), 1u);
  EXPECT_EQ(again.Owed().front().transactionId, "T2");
  EXPECT_EQ(again.Owed().front().productId, "coins5");
  EXPECT_EQ(again.Find("T1")->state, PurchaseLedger::State::Completed);
}

TEST_F(PurchaseLedgerTest, ADamagedLedgerIsKeptAsideAndANewOneStarted) {
  // In turn: no JSON, a transaction id that is a number, and a state name that is not known.
  const char* damaged[] = {
      "not json", "{\"purchases\": [{\"transaction\": 1}]}",
      "{\"purchases\": [{\"transaction\": \"T\", \"product\": \"coins1\", \"state\": \"Lost\"}]}"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    testing_support::LogCapture log;
    ASSERT_TRUE(FileStore::WriteAtomic(file, std::string(text)));
    PurchaseLedger ledger(file);
    ledger.Load();
    EXPECT_TRUE(ledger.Entries().empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "purchases.ledger.damaged"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(log.Contains("is damaged"));
    // Removed so that the next round finds a copy only if its own text was put aside.
    std::filesystem::remove(dir / "purchases.ledger.damaged");
  }
}

TEST_F(PurchaseLedgerTest, ALedgerThatCannotBeWrittenTakesNothing) {
  // A folder at this path stops the write even for a user whom file permissions would not stop.
  std::filesystem::create_directories(file);  // its name is taken by a folder
  testing_support::LogCapture log;
  PurchaseLedger ledger(file);
  EXPECT_FALSE(ledger.Add({"T1", "coins1", PurchaseLedger::State::Paid}));
  // The failed entry is not kept in memory either, so memory never claims a purchase the file
  // lacks.
  EXPECT_TRUE(ledger.Entries().empty());
  EXPECT_TRUE(log.Contains("cannot be written"));
}

}  // namespace
}  // namespace engine
