/*
 * Keeps a small JSON file of credited transactions plus, at most, one whose credit is under way,
 * with a copy of both in memory. Callers go through BeginCredit, save the profile, then call
 * FinishCredit; Recover settles what an interrupted run left between those steps. Changes are
 * written to the file first and taken over in memory only when that succeeded.
 */
#include "economy/PurchaseCreditJournal.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "economy/CloudSyncJournal.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace bocce {
namespace {

// Memory copy of the journal. While loaded is false, an empty credited set means "not read yet",
// so IsCredited and BeginCredit run Recover first.
struct State {
  bool loaded = false;
  std::set<std::string> credited;
  std::optional<PurchaseCreditJournal::Crediting> current;
  std::function<void(std::string_view)> hook;
};

State& Journal() {
  static State state;
  return state;
}

// Replaces the whole file from the values passed in, not from the shared state, so a caller can
// try a change and keep the old state if it fails.
bool Write(const std::set<std::string>& credited,
           const std::optional<PurchaseCreditJournal::Crediting>& current) {
  nlohmann::ordered_json json;
  json["credited"] = nlohmann::ordered_json::array();
  for (const std::string& id : credited)
    json["credited"].push_back(id);
  if (current) {
    // As a decimal string: JSON readers may not keep all 64 bits of a number.
    json["crediting"] = {{"transaction", current->transactionId},
                         {"profileBefore", std::to_string(current->profileBefore)}};
  }
  engine::DataDirectory::Ensure();
  std::string error;
  if (engine::FileStore::WriteAtomic(PurchaseCreditJournal::FilePath(), json.dump(2) + "\n", &error))
    return true;
  engine::Log::Error("The purchase journal cannot be written: " + error);
  return false;
}

// Fills the state from the file. Entries are inserted while they are being checked, so a fault
// found halfway leaves a partial set that has to be cleared at the end.
void Read(State& s) {
  s.credited.clear();
  s.current.reset();
  const auto bytes = engine::FileStore::ReadAll(PurchaseCreditJournal::FilePath());
  if (!bytes)
    return;
  // With exceptions switched off, malformed text gives a discarded value, which fails the
  // is_object test below.
  const nlohmann::json json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  bool good = json.is_object() && json.contains("credited") && json["credited"].is_array();
  if (good) {
    for (const nlohmann::json& id : json["credited"]) {
      if (!id.is_string())
        good = false;
      else
        s.credited.insert(id.get<std::string>());
    }
  }
  if (good && json.contains("crediting")) {
    const nlohmann::json& c = json["crediting"];
    good = c.is_object() && c.contains("transaction") && c["transaction"].is_string() &&
           c.contains("profileBefore") && c["profileBefore"].is_string();
    if (good) {
      // stoull throws on text that has no number or one beyond 64 bits; both count as damage.
      try {
        s.current = PurchaseCreditJournal::Crediting{c["transaction"].get<std::string>(),
                                                     std::stoull(c["profileBefore"].get<std::string>())};
      } catch (const std::exception&) {
        good = false;
      }
    }
  }
  if (good)
    return;
  s.credited.clear();
  s.current.reset();
  std::filesystem::path aside = PurchaseCreditJournal::FilePath();
  aside += ".damaged";
  std::error_code ignored;
  // Moving the file away keeps the next Write from replacing it. A failed rename is ignored.
  std::filesystem::rename(PurchaseCreditJournal::FilePath(), aside, ignored);
  engine::Log::Error("The purchase journal is damaged; it is kept as '" + aside.string() + "'.");
}

}  // namespace

std::filesystem::path PurchaseCreditJournal::FilePath() {
  return engine::DataDirectory::Path() / kFileName;
}

void PurchaseCreditJournal::Recover() {
  State& s = Journal();
  Read(s);
  s.loaded = true;
  if (!s.current)
    return;
  const Crediting left = *s.current;
  std::set<std::string> credited = s.credited;
  // BeginCredit stored the fingerprint from before the coins were saved, so a different one now
  // means that a save went through.
  if (CloudSyncJournal::ProfileFingerprint() != left.profileBefore) {
    credited.insert(left.transactionId);
    engine::Log::Info("Purchase '" + left.transactionId + "' was credited before the game stopped.");
  } else {
    engine::Log::Info("Purchase '" + left.transactionId + "' was not credited before the game stopped.");
  }
  if (Write(credited, std::nullopt)) {
    s.credited = std::move(credited);
    s.current.reset();
  }
}

bool PurchaseCreditJournal::IsCredited(const std::string& transactionId) {
  if (!Journal().loaded)
    Recover();
  return Journal().credited.contains(transactionId);
}

bool PurchaseCreditJournal::BeginCredit(const std::string& transactionId) {
  State& s = Journal();
  if (!s.loaded)
    Recover();
  // The fingerprint must be taken before the profile is saved with the coins; taken later, Recover
  // would see no change and drop a credit that had been made.
  Crediting next{transactionId, CloudSyncJournal::ProfileFingerprint()};
  if (!Write(s.credited, next))
    return false;
  s.current = next;
  ReachedStep("journal-written");
  return true;
}

// One atomic write both lists the transaction and removes the pending entry. If it fails, the file
// still names the transaction with its old fingerprint, and Recover can settle it at the next
// start.
bool PurchaseCreditJournal::FinishCredit(const std::string& transactionId) {
  State& s = Journal();
  std::set<std::string> credited = s.credited;
  credited.insert(transactionId);
  if (!Write(credited, std::nullopt))
    return false;
  s.credited = std::move(credited);
  s.current.reset();
  ReachedStep("journal-credited");
  return true;
}

const std::set<std::string>& PurchaseCreditJournal::Credited() {
  return Journal().credited;
}

const std::optional<PurchaseCreditJournal::Crediting>& PurchaseCreditJournal::Current() {
  return Journal().current;
}

void PurchaseCreditJournal::SetStepHook(std::function<void(std::string_view)> hook) {
  Journal().hook = std::move(hook);
}

void PurchaseCreditJournal::ReachedStep(std::string_view step) {
  if (Journal().hook)
    Journal().hook(step);
}

void PurchaseCreditJournal::ResetForTesting() {
  Journal() = State{};
}

}  // namespace bocce
