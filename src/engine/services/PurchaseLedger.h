#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The local store's record of every purchase it took money for, "purchases.ledger" in the data
// directory (JSON). A purchase is written as Paid before the game hears of it, and turned to
// Completed once the game has answered that it credited it. Each change replaces the file
// atomically, so a process killed at any moment leaves a ledger that says which purchases are
// still owed: those still Paid, which the store reports again at its next start.
class PurchaseLedger {
 public:
  static constexpr const char* kFileName = "purchases.ledger";

  enum class State { Paid, Completed };
  struct Entry {
    std::string transactionId;
    std::string productId;
    State state = State::Paid;
    bool operator==(const Entry&) const = default;
  };

  // The ledger in the data directory (as it is at each Load and write).
  PurchaseLedger() = default;
  explicit PurchaseLedger(std::filesystem::path file);

  // Reads the file; no file is an empty ledger. A file that is not a ledger is kept beside as
  // "<name>.damaged" (logged) and the ledger starts empty.
  void Load();
  // False (logged) when the file could not be written; the entries in memory stay as they are.
  bool Add(const Entry& entry);
  bool SetState(const std::string& transactionId, State state);

  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(const std::string& transactionId) const;
  std::vector<Entry> Owed() const;
  std::filesystem::path File() const;

 private:
  bool Write(const std::vector<Entry>& entries);

  std::filesystem::path file_;  // empty: the data directory's
  std::vector<Entry> entries_;
};

}  // namespace engine
