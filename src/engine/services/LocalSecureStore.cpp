/*
 * Keeps string values by key in one JSON file and reads that file anew for each Get and Set, so no
 * values are cached in memory. Set reads the whole file, changes one key and writes everything
 * back. Both rely on ReadAll, which tells an absent file (an empty store) from one that must not
 * be used; in the second case both fail.
 */
#include "engine/services/LocalSecureStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace engine {

LocalSecureStore::LocalSecureStore() = default;

LocalSecureStore::LocalSecureStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path LocalSecureStore::File() const {
  return file_.empty() ? DataDirectory::Path() / kFileName : file_;
}

std::optional<std::map<std::string, std::string>> LocalSecureStore::ReadAll() const {
  const std::filesystem::path file = File();
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // No file yet counts as an empty store, so that the first Set can create it. Other stat errors
    // mean the store is unusable.
    if (errno == ENOENT)
      return std::map<std::string, std::string>{};
    Log::Warning("Secure store '" + file.string() + "' cannot be read: " + std::strerror(errno));
    return std::nullopt;
  }
  // Any permission bit for group or others refuses the file: 0644 & 077 is 044, while 0600 & 077
  // is 0.
  if ((st.st_mode & 077) != 0 || st.st_uid != ::getuid()) {
    Log::Warning("Secure store '" + file.string() + "' is open to other users; it is not used.");
    return std::nullopt;
  }
  const auto bytes = FileStore::ReadAll(file);
  if (!bytes)
    return std::nullopt;
  // With exceptions off, broken JSON gives a discarded value, which is not an object either, so
  // one test covers both.
  const auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!json.is_object()) {
    Log::Warning("Secure store '" + file.string() + "' is damaged; it is not used.");
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : json.items()) {
    if (value.is_string())
      values[key] = value.get<std::string>();
  }
  return values;
}

std::optional<std::string> LocalSecureStore::Get(const std::string& key) {
  if (failing_)
    return std::nullopt;
  const auto values = ReadAll();
  if (!values)
    return std::nullopt;
  auto it = values->find(key);
  if (it == values->end())
    return std::nullopt;
  return it->second;
}

bool LocalSecureStore::Set(const std::string& key, const std::string& value) {
  if (failing_)
    return false;
  // An unusable file stops the write here; going on with an empty map would replace its other keys
  // with this one alone.
  auto values = ReadAll();
  if (!values)
    return false;
  (*values)[key] = value;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [k, v] : *values)
    json[k] = v;
  std::string error;
  // FileStore creates its temporary file owner-only (0600) under a fresh exclusive name, so the
  // values are never readable by others, not even for a moment, and nothing already in the
  // folder (a FIFO, a link) is ever opened for writing.
  if (!FileStore::WriteAtomic(File(), json.dump(), &error)) {
    Log::Warning("Secure store '" + File().string() + "' not written: " + error);
    return false;
  }
  return true;
}

}  // namespace engine
