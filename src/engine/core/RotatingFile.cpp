#include "engine/core/RotatingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/FileStore.h"

namespace engine {

RotatingFile::RotatingFile(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

RotatingFile::~RotatingFile() {
  Close();
}

std::filesystem::path RotatingFile::OldCopyPath(const std::filesystem::path& path) {
  std::filesystem::path old = path;
  old += ".1";
  return old;
}

bool RotatingFile::Open(std::string* error) {
  Close();
  fd_ = FileStore::OpenForAppend(path_, error);
  if (fd_ < 0)
    return false;
  struct stat st {};
  size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
  return true;
}

void RotatingFile::Close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool RotatingFile::Rotate(std::string* error) {
  // Another process on the same folder may have rotated already: the name then holds a newer
  // file than ours, and appending goes on there.
  struct stat mine {};
  struct stat named {};
  const bool sameFile = ::fstat(fd_, &mine) == 0 && ::stat(path_.c_str(), &named) == 0 &&
                        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
  if (sameFile && std::rename(path_.c_str(), OldCopyPath(path_).c_str()) != 0) {
    // No old copy can be had (a folder under its name, say): the cap holds all the same, and
    // the lines before are given up rather than the disk.
    if (::ftruncate(fd_, 0) != 0) {
      if (error)
        *error = std::strerror(errno);
      return false;
    }
    size_ = 0;
    return true;
  }
  return Open(error);
}

bool RotatingFile::Append(std::string_view bytes, std::string* error) {
  if (fd_ < 0) {
    if (error)
      *error = "not open";
    return false;
  }
  if (size_ > 0 && size_ + bytes.size() > maxBytes_ && !Rotate(error))
    return false;
  if (!FileStore::WriteFully(fd_, bytes)) {
    if (error)
      *error = std::strerror(errno);
    return false;
  }
  size_ += bytes.size();
  return true;
}

}  // namespace engine
