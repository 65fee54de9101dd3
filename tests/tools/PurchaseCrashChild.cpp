// A game process that buys the pack coins1 and dies on the spot (_exit, nothing flushed or
// cleaned up) when the purchase reaches the named step. The purchase tests run it as a child to
// see what a crash at each step leaves behind.
//
//   bocce_purchase_crash_child DATA_DIR STEP
// STEP is a step of LocalPurchaseService ("ledger-paid", "ledger-completed") or of
// PurchaseCreditJournal ("journal-written", "profile-saved", "journal-credited"), or "none" to
// run to the end. Exits 3 when it died at the step, 0 when the purchase ended, 1 otherwise.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "economy/PurchaseCreditJournal.h"
#include "economy/Purchaser.h"
#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"
#include "engine/services/LocalPurchaseService.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bocce_purchase_crash_child DATA_DIR STEP\n", stderr);
    return 1;
  }
  const std::string step = argv[2];
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::DataDirectory::Set(argv[1]);
  bocce::Settings::Load();
  auto store = std::make_unique<engine::LocalPurchaseService>();
  store->SetConfirmAutomatically(true);
  engine::PurchaseService::Install(std::move(store));
  auto die = [step](std::string_view reached) {
    if (reached == step)
      ::_exit(3);
  };
  engine::LocalPurchaseService::SetStepHook(die);
  bocce::PurchaseCreditJournal::SetStepHook(die);
  bocce::Purchaser::Initialize();
  if (!bocce::Purchaser::IsInitialized() || bocce::Purchaser::Products().empty())
    return 1;
  const int before = bocce::Settings::Data().GetCoins();
  bocce::Purchaser::BuyProduct(&bocce::Purchaser::Products().front());
  return bocce::Settings::Data().GetCoins() == before + 1000 ? 0 : 1;
}
