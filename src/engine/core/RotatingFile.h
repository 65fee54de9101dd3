#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A file that only grows by appended lines, kept under a size: once the next line would take it
// past the cap, the file becomes its old copy (`OldCopyPath`, replacing the copy before) and a
// new one starts. The disk thus never holds more than about twice the cap for it, whatever
// writes to it. Each line goes straight to the file, unbuffered, so a crash loses nothing that
// was appended. Opened through FileStore::OpenForAppend: never blocks, regular files only.
class RotatingFile {
 public:
  RotatingFile(std::filesystem::path path, std::uintmax_t maxBytes);
  ~RotatingFile();
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  // Opens (or reopens) the file; false with the reason in `error` when it cannot be.
  bool Open(std::string* error = nullptr);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // Appends the bytes as they are, rotating first when they would pass the cap. False when the
  // file is not open or the bytes could not all be written.
  bool Append(std::string_view bytes, std::string* error = nullptr);

  const std::filesystem::path& Path() const { return path_; }
  std::uintmax_t MaxBytes() const { return maxBytes_; }
  // "<path>.1": the one old copy kept.
  static std::filesystem::path OldCopyPath(const std::filesystem::path& path);

 private:
  bool Rotate(std::string* error);

  std::filesystem::path path_;
  std::uintmax_t maxBytes_;
  int fd_ = -1;
  std::uintmax_t size_ = 0;
};

}  // namespace engine
