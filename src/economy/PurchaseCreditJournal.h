#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace bocce {

// What keeps a coin pack from being credited twice, or not at all, when the process dies while
// crediting it. The store reports a purchase until the game answers that it is credited, and the
// coins live in the profile file; the two cannot change together. So before the coins are added,
// this journal, "purchases.credited" in the data directory, names the transaction being credited
// and the fingerprint of the profile file as it is before the credit is saved; once the profile is
// saved the transaction moves to the list of credited ones.
//
// At the next start (Recover) a transaction left half way is judged by the profile file: still
// the old fingerprint, nothing was saved and the transaction is dropped (the store reports it
// again and it is credited then); a new fingerprint, the coins are in the file and the
// transaction counts as credited. A transaction in the credited list is never credited again,
// however often the store reports it.
//
// The journal is written whole each time (a new file renamed over the old), and its mirror after
// it: a journal cut short by the device (a write the system never finished) is read from its
// mirror, so a credit that was done is still known to be done.
class PurchaseCreditJournal {
 public:
  static constexpr const char* kFileName = "purchases.credited";
  // A second copy written after each change of the journal, read when the journal is missing or
  // damaged.
  static constexpr const char* kMirrorFileName = "purchases.credited.mirror";

  struct Crediting {
    std::string transactionId;
    std::uint64_t profileBefore = 0;
    bool operator==(const Crediting&) const = default;
  };

  static std::filesystem::path FilePath();

  // Reads the file (no file: nothing credited) and settles a transaction left half way. A damaged
  // file is logged and kept beside as "purchases.credited.damaged", and the mirror is read in
  // its place; when the mirror is damaged too, nothing counts as credited.
  static void Recover();
  static bool IsCredited(const std::string& transactionId);
  // False (logged) when the journal could not be written: then the credit must not happen.
  static bool BeginCredit(const std::string& transactionId);
  static bool FinishCredit(const std::string& transactionId);
  static const std::set<std::string>& Credited();
  static const std::optional<Crediting>& Current();

  // Test hook: called with "journal-written" once the credit is announced, "profile-saved" once
  // the coins are in the profile file and "journal-credited" once the transaction is listed as
  // credited, so that a test process can die exactly there.
  static void SetStepHook(std::function<void(std::string_view step)> hook);
  static void ReachedStep(std::string_view step);

  // Forgets what was read (the file stays) and the step hook. For tests.
  static void ResetForTesting();

  PurchaseCreditJournal() = delete;
};

}  // namespace bocce
