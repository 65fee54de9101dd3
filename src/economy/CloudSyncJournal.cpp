#include "economy/CloudSyncJournal.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace bocce {
namespace {

// The static is built on first use and starts empty, which ReachedStep checks for.
std::function<void(std::string_view)>& Hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

// The journal's text: a first line naming it, one "key value" line each for the numbers, then
// the outside copy, which is the rest of the file (it may hold anything but is written last).
constexpr std::string_view kHeader = "bocce cloud merge 1\n";

bool ValidMergeId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c));
  });
}

}  // namespace

std::filesystem::path CloudSyncJournal::FilePath() {
  return engine::DataDirectory::Path() / kFileName;
}

std::optional<CloudSyncJournal::Entry> CloudSyncJournal::Read() {
  // Anything under the name that is not a readable journal (a folder, a FIFO, a link loop) is
  // a damaged journal: refused below, never waited on.
  const engine::FileStore::ReadResult file = engine::FileStore::Read(FilePath());
  if (file.status == engine::FileStore::ReadResult::Status::Missing)
    return std::nullopt;
  const std::string text(file.bytes.begin(), file.bytes.end());
  Entry entry;
  std::istringstream in(text);
  std::string header, key;
  bool ok = std::getline(in, header) && header + "\n" == kHeader;
  ok = ok && (in >> key >> entry.profileBefore) && key == "profile";
  ok = ok && (in >> key >> entry.pointsMoved) && key == "points";
  ok = ok && (in >> key >> entry.coinsMoved) && key == "coins";
  ok = ok && (in >> key);
  if (ok && key == "merge")
    ok = (in >> entry.mergeId >> key) && ValidMergeId(entry.mergeId);
  ok = ok && key == "outside" && in.get() == '\n';
  if (!ok) {
    engine::Log::Error("Cloud merge journal '" + FilePath().string() + "' is damaged; it is ignored.");
    return std::nullopt;
  }
  std::ostringstream rest;
  rest << in.rdbuf();
  entry.outsideCopy = rest.str();
  return entry;
}

bool CloudSyncJournal::Write(const Entry& entry) {
  std::ostringstream out;
  out << kHeader << "profile " << entry.profileBefore << "\npoints " << entry.pointsMoved << "\ncoins "
      << entry.coinsMoved << "\n";
  if (!entry.mergeId.empty())
    out << "merge " << entry.mergeId << "\n";
  out << "outside\n" << entry.outsideCopy;
  engine::DataDirectory::Ensure();
  std::string error;
  if (!engine::FileStore::WriteAtomic(FilePath(), out.str(), &error)) {
    engine::Log::Error("Cloud merge journal not written: " + error);
    return false;
  }
  return true;
}

// The error code overload keeps a missing file or a failed delete from throwing.
void CloudSyncJournal::Remove() {
  std::error_code ec;
  std::filesystem::remove(FilePath(), ec);
}

// Each byte is mixed in before the multiplication, which wraps at 64 bits, so the order of bytes
// counts. An empty file gives the nonzero starting value and thus differs from no file.
std::uint64_t CloudSyncJournal::Fingerprint(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  // 0 is kept for "no file".
  return h == 0 ? 1 : h;
}

// Reads the disk, not Settings::Data(), so changes not yet saved do not affect it.
std::uint64_t CloudSyncJournal::ProfileFingerprint() {
  std::error_code ec;
  if (!std::filesystem::exists(Settings::FilePath(), ec))
    return 0;
  const auto bytes = engine::FileStore::ReadAll(Settings::FilePath());
  return bytes ? Fingerprint(*bytes) : 0;
}

void CloudSyncJournal::SetStepHook(std::function<void(std::string_view step)> hook) {
  Hook() = std::move(hook);
}

// The hook runs inside this call, before the merge takes its next step.
void CloudSyncJournal::ReachedStep(std::string_view step) {
  if (Hook())
    Hook()(step);
}

}  // namespace bocce
