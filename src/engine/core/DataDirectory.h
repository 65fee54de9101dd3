#pragma once

#include <filesystem>

namespace engine {

// The persistent data directory: set by --data-dir, else $XDG_DATA_HOME/bocce, else
// ~/.local/share/bocce (the current folder's .bocce-data when there is no home at all).
class DataDirectory {
 public:
  static void Set(const std::filesystem::path& path);
  // Back to the default location.
  static void Clear();
  static std::filesystem::path Path();
  // Creates the folder if needed; false when that fails.
  static bool Ensure();
  static std::filesystem::path DefaultPath();
};

}  // namespace engine
