/*
 * Keeps one process-wide list of names and fills it on first use. GetName and Names both go
 * through Load, which reads the resource, checks its encoding and cuts it into lines. A failure at
 * any of these steps leaves the list empty, and GetName then returns an empty string.
 */
#include "match/hud/PlayerNames.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/TextEncoding.h"

namespace bocce {
namespace {

constexpr std::string_view kResource = "PlayerNames/PlayerNames";

struct NamesState {
  std::vector<std::string> names;
  bool loaded = false;
};

NamesState& State() {
  static NamesState state;
  return state;
}

std::vector<std::string> SplitAtLineFeeds(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    // A search that finds no line feed is capped to the text's size, so a last line without one is
    // kept. "Ann\n\nBob" gives "Ann" from 0 to 3, an empty piece at 4 that is dropped, and "Bob"
    // from 5 to 8; start then becomes 9 and the loop ends.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start)
      pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::optional<std::string> ReadUtf8Resource() {
  const std::optional<std::string> bytes = engine::Resources::LoadText(kResource);
  if (!bytes) {
    engine::Log::Error("PlayerNames: the resource '" + std::string(kResource) +
                       "' could not be loaded; opponents get no name.");
    return std::nullopt;
  }
  engine::TextEncoding::Result decoded = engine::TextEncoding::ToUtf8(*bytes, "UTF-8");
  if (!decoded.Ok()) {
    engine::Log::Error("PlayerNames: the resource '" + std::string(kResource) + "' is not UTF-8 (" +
                       decoded.error + "); opponents get no name.");
    return std::nullopt;
  }
  return std::move(decoded.text);
}

}  // namespace

void PlayerNames::Load() {
  NamesState& state = State();
  if (state.loaded)
    return;
  // Set before reading, so that a failed attempt also counts as loaded.
  state.loaded = true;
  const std::optional<std::string> text = ReadUtf8Resource();
  if (!text)
    return;
  state.names = SplitAtLineFeeds(*text);
  if (state.names.empty()) {
    engine::Log::Error("PlayerNames: the resource '" + std::string(kResource) +
                       "' holds no name; opponents get no name.");
  }
}

std::string PlayerNames::GetName() {
  Load();
  const std::vector<std::string>& names = State().names;
  // An empty list has no valid index to draw, so it must be ruled out first.
  if (names.empty())
    return {};
  return names[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

const std::vector<std::string>& PlayerNames::Names() {
  Load();
  // This is a reference to the shared list itself, so ResetForTesting also empties what a caller
  // still holds.
  return State().names;
}

void PlayerNames::ResetForTesting() {
  State() = NamesState{};
}

}  // namespace bocce
