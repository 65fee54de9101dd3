#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The things other than a regular file that can sit under a file's name: a folder (with
// something in it), a FIFO, a socket and a link to a device.
class NotAFile {
 public:
  enum class Kind { Folder, Fifo, Socket, DeviceLink };

  static std::vector<Kind> All() { return {Kind::Folder, Kind::Fifo, Kind::Socket, Kind::DeviceLink}; }

  static const char* Name(Kind kind) {
    switch (kind) {
      case Kind::Folder:
        return "a folder";
      case Kind::Fifo:
        return "a FIFO";
      case Kind::Socket:
        return "a socket";
      case Kind::DeviceLink:
        return "a link to a device";
    }
    return "?";
  }

  // What the name resolves to (the device, for the link).
  static std::filesystem::file_type Type(Kind kind) {
    switch (kind) {
      case Kind::Folder:
        return std::filesystem::file_type::directory;
      case Kind::Fifo:
        return std::filesystem::file_type::fifo;
      case Kind::Socket:
        return std::filesystem::file_type::socket;
      case Kind::DeviceLink:
        return std::filesystem::file_type::character;
    }
    return std::filesystem::file_type::none;
  }

  // Makes one at `path`, replacing whatever was there. With `fifoBytes`, a FIFO is held open by
  // the test with those bytes in it, so that a reader that does not look at what it opens gets
  // data rather than waiting for a writer.
  NotAFile(Kind kind, const std::filesystem::path& path, const std::string& fifoBytes = {}) {
    std::filesystem::remove_all(path);
    switch (kind) {
      case Kind::Folder:
        std::filesystem::create_directories(path / "inside");
        break;
      case Kind::Fifo:
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        if (!fifoBytes.empty()) {
          held_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
          EXPECT_GE(held_, 0);
          EXPECT_EQ(::write(held_, fifoBytes.data(), fifoBytes.size()),
                    static_cast<ssize_t>(fifoBytes.size()));
        }
        break;
      case Kind::Socket: {
        held_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(held_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
      }
      case Kind::DeviceLink:
        std::filesystem::create_symlink("/dev/null", path);
        break;
    }
  }
  ~NotAFile() {
    if (held_ >= 0)
      ::close(held_);
  }
  NotAFile(const NotAFile&) = delete;
  NotAFile& operator=(const NotAFile&) = delete;

 private:
  int held_ = -1;
};

}  // namespace testing_support
