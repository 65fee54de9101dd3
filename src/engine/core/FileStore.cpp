#include "engine/core/FileStore.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/DataFolderSync.h"

namespace engine {
namespace {

bool WriteAllBytes(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void SetError(std::string* error, const std::string& text) {
  if (error)
    *error = text;
}

// Temporaries are named ".<file>.tmp<pid>-<n>". A writer killed mid-way leaves one behind;
// remove those whose process is gone, so that crashes do not pile files up in the data folder.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& fileName) {
  const std::string prefix = "." + fileName + ".tmp";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0)
      continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0)
      continue;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
      if (rest[i] < '0' || rest[i] > '9') {
        pid = -1;
        break;
      }
      pid = pid * 10 + (rest[i] - '0');
      if (pid > 1'000'000'000)
        break;
    }
    if (pid <= 0)
      continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
      continue;
    std::filesystem::remove(entry.path(), ec);
  }
}

// A number for a temporary file's name that differs between attempts and processes. It comes
// from the clock and a counter, never from the game's seeded generator: a save must not change
// which throws a seeded match draws.
std::uint64_t TemporaryNumber() {
  static std::atomic<std::uint64_t> counter{0};
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (ticks ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL)) & 0xFFFFFF;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode))
    return "a folder";
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISSOCK(mode))
    return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "a device";
  return "not a regular file";
}

FileStore::ReadResult Failed(FileStore::ReadResult::Status status, std::string error) {
  FileStore::ReadResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

// Renames without replacing: false with EEXIST when `to` is taken.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has neither renameat2 nor hard links; the page's one thread is the
  // folder's only writer, so a look before the rename cannot be overtaken.
  struct stat taken {};
  if (::lstat(to.c_str(), &taken) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // A file system without the flag: a hard link fails on a taken name, as the rename would.
  if (::link(from.c_str(), to.c_str()) != 0)
    return false;
  ::unlink(from.c_str());
  return true;
#endif
}

}  // namespace

FileStore::ReadResult FileStore::Read(const std::filesystem::path& path) {
  using Status = ReadResult::Status;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    return Failed(e == ENOENT || e == ENOTDIR ? Status::Missing : Status::Unreadable, std::strerror(e));
  }
  if (!S_ISREG(st.st_mode))
    return Failed(Status::NotAFile, std::string("it is ") + KindOf(st.st_mode));
  // O_NONBLOCK: should the name have been swapped for a FIFO since the look above, opening it
  // does not wait for a writer; the look below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    return Failed(e == ENOENT ? Status::Missing : Status::Unreadable, std::strerror(e));
  }
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return Failed(Status::Unreadable, std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Failed(Status::NotAFile, std::string("it is ") + KindOf(st.st_mode));
  }
  ReadResult result;
  result.bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const int e = errno;
      ::close(fd);
      return Failed(Status::Unreadable, std::strerror(e));
    }
    if (n == 0)
      break;
    result.bytes.insert(result.bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  result.status = Status::Ok;
  return result;
}

int FileStore::OpenForAppend(const std::filesystem::path& path, std::string* error) {
  // O_NONBLOCK: a FIFO opened for writing without a reader fails at once (ENXIO) instead of
  // waiting for one, and one with a reader is refused by the look below.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    const int e = errno;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
      SetError(error, std::string("it is ") + KindOf(st.st_mode));
    else
      SetError(error, std::strerror(e));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetError(error, std::string("it is ") + KindOf(st.st_mode));
    ::close(fd);
    return -1;
  }
  // A regular file never blocks; the flag goes so that a full disk reports as an error.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool FileStore::WriteFully(int fd, std::string_view bytes) {
  return WriteAllBytes(fd, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool FileStore::Append(const std::filesystem::path& path, std::string_view text, std::string* error) {
  const int fd = OpenForAppend(path, error);
  if (fd < 0)
    return false;
  const bool written = WriteFully(fd, text);
  const int savedErrno = errno;
  if (::close(fd) != 0 || !written) {
    SetError(error, std::strerror(written ? errno : savedErrno));
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> FileStore::ReadAll(const std::filesystem::path& path) {
  ReadResult r = Read(path);
  if (!r.Ok())
    return std::nullopt;
  return std::move(r.bytes);
}

std::optional<std::filesystem::path> FileStore::MoveAside(const std::filesystem::path& from,
                                                          const std::filesystem::path& base,
                                                          std::string* error) {
  // A bound, so that a folder full of copies ends in a message rather than a long walk.
  constexpr int kMaxCopies = 1000;
  for (int n = 1; n <= kMaxCopies; ++n) {
    std::filesystem::path to = base;
    if (n > 1)
      to += "." + std::to_string(n);
    if (RenameNoReplace(from, to))
      return to;
    if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) {
      SetError(error, "cannot rename it to " + to.string() + ": " + std::strerror(errno));
      return std::nullopt;
    }
  }
  SetError(error, "every name from " + base.string() + " to " + base.string() + "." +
                      std::to_string(kMaxCopies) + " is taken");
  return std::nullopt;
}

bool FileStore::WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            std::string* error) {
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  RemoveStaleTemporaries(folder, path.filename().string());
  // A unique name per attempt: two writers never share a temporary file. O_EXCL and O_NOFOLLOW:
  // whatever already sits under the name (a FIFO, a link planted there) is never opened.
  const std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                std::to_string(TemporaryNumber()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, "cannot create " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  const bool written = WriteAllBytes(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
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
  DataFolderSync::AfterWrite(path);
  return true;
}

bool FileStore::WriteAtomic(const std::filesystem::path& path, const std::string& text, std::string* error) {
  return WriteAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
      error);
}

}  // namespace engine
