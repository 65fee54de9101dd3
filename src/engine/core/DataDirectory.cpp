/*
 * Chooses the persistent data folder: the override if one is set, else a default worked out from
 * the environment on each call, without caching.
 */
#include "engine/core/DataDirectory.h"

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A function-local static is built on first use, so other static initialisers can call this.
std::optional<std::filesystem::path>& Override() {
  static std::optional<std::filesystem::path> path;
  return path;
}

}  // namespace

void DataDirectory::Set(const std::filesystem::path& path) {
  Override() = path;
}

void DataDirectory::Clear() {
  Override().reset();
}

std::filesystem::path DataDirectory::DefaultPath() {
  // An empty or relative value is skipped and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME");
      xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "bocce";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "bocce";
  }
  return std::filesystem::current_path() / ".bocce-data";
}

std::filesystem::path DataDirectory::Path() {
  return Override() ? *Override() : DefaultPath();
}

bool DataDirectory::Ensure() {
  std::error_code ec;
  // A folder that already exists leaves `ec` clear and counts as success.
  std::filesystem::create_directories(Path(), ec);
  if (ec) {
    Log::Error("Data directory '" + Path().string() + "' could not be created: " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
