/*
 * Writes each event as one JSON object on its own line and reads such a file back into events.
 * Send opens the output on demand and closes it after a failure, so the next event starts with a
 * fresh attempt. ReadEvents is strict: one bad line rejects the whole file.
 */
#include "engine/services/LocalAnalytics.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/DataDirectory.h"
#include "engine/core/DateTime.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace engine {

LocalAnalytics::LocalAnalytics() : LocalAnalytics(DataDirectory::Path() / kFileName) {}

LocalAnalytics::LocalAnalytics(std::filesystem::path file)
    : file_(std::move(file)), out_(file_, kMaxFileBytes) {}

void LocalAnalytics::Send(const Event& event) {
  nlohmann::ordered_json line;
  line["time"] = DateTime::UtcNow().ToIsoString();
  line["event"] = event.name;
  line["parameters"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event.parameters)
    line["parameters"][key] = value;
  // Parameters may carry outside bytes (a network payload): bytes that are not UTF-8 become
  // U+FFFD instead of failing the whole line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

  // Opening is tried only when the file is not open, and appending only when it is; `why` holds
  // the reason from whichever step failed.
  std::string why;
  const bool written = (out_.IsOpen() || out_.Open(&why)) && out_.Append(text + "\n", &why);
  if (!written) {
    out_.Close();
    if (!warned_) {
      Log::Warning("Analytics events cannot be written to '" + file_.string() + "'; they are dropped.");
      Log::Info("Analytics file '" + file_.string() + "': " + why + ".");
      warned_ = true;
    }
    return;
  }
  // A success rearms the warning, so a later failure is logged again.
  warned_ = false;
}

std::optional<std::vector<Analytics::Event>> LocalAnalytics::ReadEvents(const std::filesystem::path& file) {
  const std::optional<std::vector<std::uint8_t>> bytes = FileStore::ReadAll(file);
  if (!bytes)
    return std::nullopt;
  std::vector<Event> events;
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string text;
  while (std::getline(in, text)) {
    // With exceptions off, broken JSON comes back as a discarded value. An empty line counts as
    // broken too, but an empty file gives an empty list.
    const auto line = nlohmann::ordered_json::parse(text, nullptr, false);
    if (line.is_discarded() || !line.is_object() || !line.contains("event") || !line["event"].is_string() ||
        !line.contains("parameters") || !line["parameters"].is_object()) {
      return std::nullopt;
    }
    Event event;
    event.name = line["event"].get<std::string>();
    for (const auto& [key, value] : line["parameters"].items()) {
      if (!value.is_string())
        return std::nullopt;
      event.parameters.emplace_back(key, value.get<std::string>());
    }
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace engine
