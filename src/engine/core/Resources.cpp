/*
 * Finds and reads asset files by relative path. Find checks the path, then tries the root and the
 * extra search roots in order with each extension; LoadText and LoadBytes read what it returns.
 * Text can be held in a cache that only Preload fills and that is emptied whenever the root or the
 * search roots change. One plain mutex guards this shared state, so a method that holds it must
 * not call another that locks.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/core/FileStore.h"
#include "engine/core/Log.h"
#include "engine/core/ResourcePackages.h"

namespace engine {
namespace {

std::vector<std::filesystem::path> DefaultSearchRoots() {
#ifdef BOCCE_GENERATED_ASSETS_DIR
  return {std::filesystem::path(BOCCE_GENERATED_ASSETS_DIR)};
#else
  return {};
#endif
}

struct ResourceState {
  std::optional<std::filesystem::path> root;
  std::vector<std::filesystem::path> searchRoots = DefaultSearchRoots();
  // std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, std::string, std::less<>> textCache;
  std::mutex mutex;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
  std::lock_guard lock(State().mutex);
  State().root = root;
  // Cached text may have come from a folder that no longer wins the search.
  State().textCache.clear();
}

// A root that was set beats the environment variable, and an empty variable counts as unset. The
// source tree's folder is the last resort.
std::filesystem::path Resources::Root() {
  {
    std::lock_guard lock(State().mutex);
    if (State().root)
      return *State().root;
  }
  if (const char* env = std::getenv("BOCCE_ASSETS"); env && *env)
    return env;
  return BOCCE_SOURCE_ASSETS_DIR;
}

void Resources::AddSearchRoot(const std::filesystem::path& root) {
  std::lock_guard lock(State().mutex);
  auto& roots = State().searchRoots;
  if (std::find(roots.begin(), roots.end(), root) == roots.end())
    roots.push_back(root);
  State().textCache.clear();
}

void Resources::RemoveSearchRoot(const std::filesystem::path& root) {
  std::lock_guard lock(State().mutex);
  auto& roots = State().searchRoots;
  roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
  State().textCache.clear();
}

bool Resources::UseInstalledAssets(const std::filesystem::path& executable) {
  // Checked first because a root set below would take precedence over the variable in Root().
  if (const char* env = std::getenv("BOCCE_ASSETS"); env && *env)
    return false;
  std::error_code ec;
  // For /opt/game/bin/app this gives /opt/game/share/bocce/assets. The error code keeps a failed
  // lookup from throwing, and nothing is changed unless the folder exists.
  const std::filesystem::path root =
      std::filesystem::weakly_canonical(executable.parent_path() / ".." / "share" / "bocce" / "assets", ec);
  if (ec || !std::filesystem::is_directory(root, ec))
    return false;
  std::lock_guard lock(State().mutex);
  State().root = root;
  State().searchRoots.clear();
  State().textCache.clear();
  return true;
}

std::vector<std::filesystem::path> Resources::SearchRoots() {
  std::lock_guard lock(State().mutex);
  return State().searchRoots;
}

// Judges the text alone, without touching the disk. "Maps/Park" passes; "/Maps", "Maps/../x",
// "Maps//x" and "Maps/" are refused.
bool Resources::IsSafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  // The <= matters for a trailing slash: for "a/" start reaches 2, the size, and the empty last
  // part is seen and refused.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..")
      return false;
    start = end + 1;
  }
  return true;
}

const std::vector<std::string>& Resources::TextExtensions() {
  static const std::vector<std::string> extensions{".txt", ".csv", ".json", ".xml", ".bytes", ""};
  return extensions;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath,
                                                     const std::vector<std::string>& extensions) {
  if (!IsSafeResourcePath(resourcePath)) {
    Log::Warning("Resource path '" + std::string(resourcePath) +
                 "' refused: it must be relative and stay inside the assets.");
    return std::nullopt;
  }
  // Root() and SearchRoots() lock for themselves and return copies, so the disk is searched
  // without holding the mutex.
  std::vector<std::filesystem::path> roots{Root()};
  for (auto& extra : SearchRoots())
    roots.push_back(std::move(extra));
  const std::filesystem::path relative(std::string{resourcePath});
  // Every extension in one root before the next root: a root earlier in the list always wins.
  for (const auto& root : roots) {
    const std::filesystem::path base = root / relative;
    for (const auto& ext : extensions) {
      std::filesystem::path candidate = base;
      // Appends to the name as it stands, so "v1.2" becomes "v1.2.txt" and keeps its own dot.
      candidate += ext;
      std::error_code ec;
      // With the error code, a path that cannot be examined counts as not found and the search
      // goes on.
      if (std::filesystem::is_regular_file(candidate, ec))
        return candidate;
    }
  }
  // Reported only after every root and extension has failed; the caller still gets nothing from
  // this call.
  ResourcePackages::Missing(resourcePath);
  return std::nullopt;
}

// The lock ends before Find, which takes the same mutex and would deadlock. Text read from disk
// here is returned without being cached, so the next call reads the file again unless Preload
// stored it.
std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
  {
    std::lock_guard lock(State().mutex);
    auto it = State().textCache.find(resourcePath);
    if (it != State().textCache.end())
      return it->second;
  }
  auto file = Find(resourcePath, TextExtensions());
  if (!file)
    return std::nullopt;
  auto bytes = FileStore::ReadAll(*file);
  if (!bytes)
    return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view resourcePath,
                                                              const std::vector<std::string>& extensions) {
  auto file = Find(resourcePath, extensions);
  if (!file)
    return std::nullopt;
  return FileStore::ReadAll(*file);
}

bool Resources::Preload(std::string_view resourcePath) {
  auto text = LoadText(resourcePath);
  if (!text) {
    Log::Warning("Resource '" + std::string(resourcePath) + "' could not be preloaded.");
    return false;
  }
  std::lock_guard lock(State().mutex);
  // emplace leaves an existing entry in place, so preloading the same path twice is harmless. The
  // key is the resource path as given, without an extension.
  State().textCache.emplace(std::string(resourcePath), std::move(*text));
  return true;
}

void Resources::ClearCache() {
  std::lock_guard lock(State().mutex);
  State().textCache.clear();
}

}  // namespace engine
