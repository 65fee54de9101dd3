/*
 * Keeps the purchase entries in memory and mirrors them in a JSON file. Load fills the memory from
 * the file and has to come before the first change, because a change rewrites the whole file from
 * the entries in memory. Add and SetState edit a copy, write it and adopt it only once the write
 * has succeeded, so memory does not run ahead of the file. Find and Owed look at memory alone.
 */
#include "engine/services/PurchaseLedger.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

const char* StateName(PurchaseLedger::State state) {
  return state == PurchaseLedger::State::Paid ? "Paid" : "Completed";
}

// Takes a text whole or not at all: one malformed item gives nullopt, so Load sets the file aside
// instead of silently dropping a purchase. An empty "purchases" array is valid and gives an empty
// vector.
std::optional<std::vector<PurchaseLedger::Entry>> Parse(const std::string& text) {
  // The false turns exceptions off; a syntax error then gives a discarded value, which is no
  // object and fails the next check.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("purchases") || !json["purchases"].is_array())
    return std::nullopt;
  std::vector<PurchaseLedger::Entry> entries;
  for (const nlohmann::json& item : json["purchases"]) {
    if (!item.is_object())
      return std::nullopt;
    const auto id = item.find("transaction");
    const auto product = item.find("product");
    const auto state = item.find("state");
    if (id == item.end() || product == item.end() || state == item.end() || !id->is_string() ||
        !product->is_string() || !state->is_string())
      return std::nullopt;
    PurchaseLedger::Entry entry{id->get<std::string>(), product->get<std::string>(),
                                PurchaseLedger::State::Paid};
    // Another word rejects the text; read as Paid, it would make the purchase count as owed.
    if (*state == "Completed")
      entry.state = PurchaseLedger::State::Completed;
    else if (*state != "Paid")
      return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

PurchaseLedger::PurchaseLedger(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path PurchaseLedger::File() const {
  return file_.empty() ? DataDirectory::Path() / kFileName : file_;
}

void PurchaseLedger::Load() {
  // Cleared first, so that a missing or damaged file does not leave the entries of an earlier
  // Load.
  entries_.clear();
  const std::filesystem::path file = File();
  const auto bytes = FileStore::ReadAll(file);
  if (!bytes)
    return;
  auto parsed = Parse(std::string(bytes->begin(), bytes->end()));
  if (parsed) {
    entries_ = std::move(*parsed);
    return;
  }
  std::filesystem::path aside = file;
  aside += ".damaged";
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  Log::Error("The purchase ledger '" + file.string() + "' is damaged; it is kept as '" + aside.string() +
             "' and a new one is started.");
}

// Does not look for an equal transactionId; of two alike, Find and SetState reach the first.
bool PurchaseLedger::Add(const Entry& entry) {
  std::vector<Entry> next = entries_;
  next.push_back(entry);
  if (!Write(next))
    return false;
  entries_ = std::move(next);
  return true;
}

// False also for an unknown id, in which case nothing is written or logged.
bool PurchaseLedger::SetState(const std::string& transactionId, State state) {
  std::vector<Entry> next = entries_;
  auto it = std::find_if(next.begin(), next.end(),
                         [&](const Entry& e) { return e.transactionId == transactionId; });
  if (it == next.end())
    return false;
  it->state = state;
  if (!Write(next))
    return false;
  entries_ = std::move(next);
  return true;
}

// The pointer leads into entries_, so the next Load or successful change invalidates it.
const PurchaseLedger::Entry* PurchaseLedger::Find(const std::string& transactionId) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.transactionId == transactionId; });
  return it == entries_.end() ? nullptr : &*it;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::Owed() const {
  std::vector<Entry> owed;
  std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(owed),
               [](const Entry& e) { return e.state == State::Paid; });
  return owed;
}

// Writes the list it is given, not entries_, which lets the callers try a change on disk first.
bool PurchaseLedger::Write(const std::vector<Entry>& entries) {
  nlohmann::ordered_json json;
  json["purchases"] = nlohmann::ordered_json::array();
  for (const Entry& e : entries)
    json["purchases"].push_back(
        {{"transaction", e.transactionId}, {"product", e.productId}, {"state", StateName(e.state)}});
  const std::filesystem::path file = File();
  std::error_code ignored;
  // A failure here is not reported by itself; the result rests on the write below.
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::string error;
  if (FileStore::WriteAtomic(file, json.dump(2) + "\n", &error))
    return true;
  Log::Error("The purchase ledger '" + file.string() + "' cannot be written: " + error);
  return false;
}

}  // namespace engine
