/*
 * Keeps a record on disk of which purchases were credited and which one is being credited, with a
 * copy in one process-wide State. The caller's order is BeginCredit, then the profile save, then
 * FinishCredit; IsCredited and BeginCredit run Recover first if nothing was read yet. Recover,
 * BeginCredit and FinishCredit send a change through Write and put it in State only when that
 * succeeds, so memory does not run ahead of the file.
 */
#include "economy/PurchaseCreditJournal.h"

#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "economy/CloudSyncJournal.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace bocce {
namespace {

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

std::filesystem::path MirrorPath() {
  return engine::DataDirectory::Path() / PurchaseCreditJournal::kMirrorFileName;
}

bool WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::string error;
  if (engine::FileStore::WriteAtomic(file, text, &error))
    return true;
  engine::Log::Error("The purchase journal cannot be written: " + error);
  return false;
}

// The journal first, then its mirror: a mirror never runs ahead of the journal.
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
  const std::string text = json.dump(2) + "\n";
  if (!WriteFile(PurchaseCreditJournal::FilePath(), text))
    return false;
  // Without its mirror the journal still holds: only a later damage of it would be unrecoverable.
  WriteFile(MirrorPath(), text);
  return true;
}

struct Contents {
  std::set<std::string> credited;
  std::optional<PurchaseCreditJournal::Crediting> current;
};

// Nothing when the bytes are not a journal.
std::optional<Contents> Parse(const std::vector<std::uint8_t>& bytes) {
  // With exceptions switched off, malformed text gives a discarded value, which is_object refuses
  // like any other wrong shape.
  const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!json.is_object() || !json.contains("credited") || !json["credited"].is_array())
    return std::nullopt;
  Contents contents;
  for (const nlohmann::json& id : json["credited"]) {
    // One bad id refuses the whole file: a silently shortened list would let a listed purchase be
    // credited again.
    if (!id.is_string())
      return std::nullopt;
    contents.credited.insert(id.get<std::string>());
  }
  if (!json.contains("crediting"))
    return contents;
  const nlohmann::json& c = json["crediting"];
  // The const operator[] needs an existing key, so contains comes before each lookup.
  if (!(c.is_object() && c.contains("transaction") && c["transaction"].is_string() &&
        c.contains("profileBefore") && c["profileBefore"].is_string()))
    return std::nullopt;
  // stoull throws on text that is no number and on a value too large for its type; either way the
  // file counts as damaged.
  try {
    contents.current = PurchaseCreditJournal::Crediting{c["transaction"].get<std::string>(),
                                                        std::stoull(c["profileBefore"].get<std::string>())};
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return contents;
}

void KeepAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  // Appended to the full name, so the mirror becomes purchases.credited.mirror.damaged and does
  // not collide with the journal's own damaged copy.
  aside += ".damaged";
  std::error_code ignored;
  std::filesystem::rename(file, aside, ignored);
  engine::Log::Error("The purchase journal is damaged; it is kept as '" + aside.string() + "'.");
}

// The journal, or its mirror when the journal is missing or damaged. The mirror is at most one
// write behind, and every state the journal passes through is judged right by Recover, so a
// credit it names as done or half way is never credited again.
void Read(State& s) {
  s.credited.clear();
  s.current.reset();
  const auto bytes = engine::FileStore::ReadAll(PurchaseCreditJournal::FilePath());
  std::optional<Contents> contents = bytes ? Parse(*bytes) : std::nullopt;
  if (bytes && !contents)
    KeepAside(PurchaseCreditJournal::FilePath());
  if (!contents) {
    const auto mirror = engine::FileStore::ReadAll(MirrorPath());
    contents = mirror ? Parse(*mirror) : std::nullopt;
    // Warns only when a journal was read and refused; one that gave no bytes falls back to the
    // mirror silently.
    if (contents && bytes)
      engine::Log::Warning("The purchase journal is read from its mirror '" + MirrorPath().string() + "'.");
    else if (mirror && !contents)
      KeepAside(MirrorPath());
  }
  if (!contents)
    return;
  s.credited = std::move(contents->credited);
  s.current = std::move(contents->current);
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
  // Work on copies, because State must stay as it is until the settled journal is on disk.
  const Crediting left = *s.current;
  std::set<std::string> credited = s.credited;
  // For example, with profileBefore 500, a fingerprint that is still 500 means the save never
  // happened and the id is dropped, while 731 means it did and the id joins the credited set.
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
  // The fingerprint has to be taken before the coins are saved: taken later it would match the
  // finished profile, and Recover would drop a purchase that was already credited.
  Crediting next{transactionId, CloudSyncJournal::ProfileFingerprint()};
  if (!Write(s.credited, next))
    return false;
  s.current = next;
  ReachedStep("journal-written");
  return true;
}

// Lists the id and drops the half-way entry in one write, so the journal never lacks both. If that
// write fails, a credit announced by BeginCredit is still named as under way, and the next Recover
// settles it by the fingerprint.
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

// Does not read the files itself: Recover, IsCredited or BeginCredit must have run first for the
// set to reflect them.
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

// This also clears the loaded flag, so the next IsCredited or BeginCredit reads the files again.
void PurchaseCreditJournal::ResetForTesting() {
  Journal() = State{};
}

}  // namespace bocce
