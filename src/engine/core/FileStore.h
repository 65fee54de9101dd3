#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Stored files. Writes replace a file atomically: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the old file, and the folder is synced.
// A process killed at any moment leaves either the old or the new content, never a mix.
class FileStore {
 public:
  struct ReadResult {
    enum class Status {
      Ok,
      Missing,     // nothing under the name
      NotAFile,    // a folder, FIFO, device or socket under the name: left alone, never opened for long
      Unreadable,  // a file that could not be read (permission, I/O error): says nothing of its content
    };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;
    std::string error;  // why, unless Ok
    bool Ok() const { return status == Status::Ok; }
  };

  // Reads a regular file whole (a symbolic link to one is followed). Never blocks: a FIFO or a
  // device under the name is refused without waiting for a writer.
  static ReadResult Read(const std::filesystem::path& path);
  // Opens a regular file for appending (created 0600 when missing; a symbolic link to one is
  // followed) and returns its descriptor, which the caller closes; -1 with the reason in `error`
  // otherwise. Never blocks: a FIFO, a folder, a device or a link loop under the name is refused
  // at once.
  static int OpenForAppend(const std::filesystem::path& path, std::string* error = nullptr);
  // Appends the text to a file opened as by OpenForAppend; false with the reason otherwise.
  static bool Append(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
  // Writes every byte to an open descriptor, through short writes and interruptions; false
  // (errno says why) when that fails.
  static bool WriteFully(int fd, std::string_view bytes);
  // The bytes of Read, or nullopt whatever the reason.
  static std::optional<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& path);
  // Renames `from` to `base`, or, when that name is taken (by anything), to the first free one of
  // `base`.2, `base`.3 ... Nothing is ever replaced. The new name, or nullopt (with the reason
  // in `error`) when no name could be had; `from` is then where it was.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& from,
                                                        const std::filesystem::path& base,
                                                        std::string* error = nullptr);
  // False (with the reason in `error`, if given) when the file could not be written; the old
  // file is then untouched.
  static bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          std::string* error = nullptr);
  static bool WriteAtomic(const std::filesystem::path& path, const std::string& text,
                          std::string* error = nullptr);
};

}  // namespace engine
