#include "engine/core/FileStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Random.h"

namespace engine {
namespace {

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Temporaries are named ".<file>.tmp<pid>-<n>". A writer killed mid-way leaves one behind;
// remove those whose process is gone, so that crashes do not pile files up in the data folder.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& fileName) {
  const std::string prefix = "." + fileName + ".tmp";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
      if (rest[i] < '0' || rest[i] > '9') {
        pid = -1;
        break;
      }
      pid = pid * 10 + (rest[i] - '0');
      if (pid > 1'000'000'000) break;
    }
    if (pid <= 0) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FileStore::ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

bool FileStore::WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            std::string* error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  RemoveStaleTemporaries(folder, path.filename().string());
  // A unique name per attempt: two writers never share a temporary file.
  const std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                std::to_string(Random::NextBits() & 0xFFFFFF));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, "cannot create " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  const bool written = WriteFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    SetError(error, "cannot write " + temp.string() + ": " + std::strerror(savedErrno));
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(temp.c_str());
    SetError(error, "cannot replace " + path.string() + ": " + std::strerror(renameErrno));
    return false;
  }
  // The rename itself is durable only once the folder entry is on disk.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool FileStore::WriteAtomic(const std::filesystem::path& path, const std::string& text, std::string* error) {
  return WriteAtomic(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     error);
}

}  // namespace engine
