#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Stored files. Writes replace a file atomically: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the old file, and the folder is synced.
// A process killed at any moment leaves either the old or the new content, never a mix.
class FileStore {
 public:
  static std::optional<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& path);
  // False (with the reason in `error`, if given) when the file could not be written; the old
  // file is then untouched.
  static bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          std::string* error = nullptr);
  static bool WriteAtomic(const std::filesystem::path& path, const std::string& text, std::string* error = nullptr);
};

}  // namespace engine
