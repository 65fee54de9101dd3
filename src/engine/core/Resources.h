#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Read-only game resources under the assets folder, named by path without extension:
// "Localization/English" is assets/Localization/English.txt (or .csv, .json, .xml, .bytes).
// Paths are relative and may not leave the assets folder.
//
// A resource is looked for in the assets folder first, then in each extra search root in the
// order they were added. The build's generated assets (files made or copied at build time, such
// as the UI font) are the first extra root unless the build says there are none.
class Resources {
 public:
  // The assets folder: set by the app, else $BOCCE_ASSETS, else the source tree's assets/.
  static void SetRoot(const std::filesystem::path& root);
  static std::filesystem::path Root();

  // Folders searched after Root(), in order. Adding one already in the list does nothing.
  static void AddSearchRoot(const std::filesystem::path& root);
  static void RemoveSearchRoot(const std::filesystem::path& root);
  static std::vector<std::filesystem::path> SearchRoots();
  // An installed program keeps every asset, the generated ones too, in one folder beside its
  // executable: `executable`/../share/bocce/assets. When that folder exists (and BOCCE_ASSETS
  // does not name another) it becomes the root and the build's search roots are dropped; true
  // then. A program run from its build folder has no such folder and keeps the build's places.
  static bool UseInstalledAssets(const std::filesystem::path& executable);

  // The file of a resource, trying the given extensions in order ("" means as named).
  static std::optional<std::filesystem::path> Find(std::string_view resourcePath,
                                                   const std::vector<std::string>& extensions);
  static std::optional<std::string> LoadText(std::string_view resourcePath);
  static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view resourcePath,
                                                            const std::vector<std::string>& extensions);
  // Reads a text resource into the cache ahead of use (background scene loads).
  static bool Preload(std::string_view resourcePath);
  static void ClearCache();

  static bool IsSafeResourcePath(std::string_view resourcePath);
  static const std::vector<std::string>& TextExtensions();
};

}  // namespace engine
