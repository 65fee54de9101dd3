#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/services/SecureStore.h"

namespace engine {

// The secure store on this machine: a JSON object of strings in one file that only the user may
// read or write (mode 0600, checked on every read: a file others can read is refused and not
// used). Writes replace the file atomically.
class LocalSecureStore final : public SecureStore {
 public:
  static constexpr const char* kFileName = "keychain.json";

  // "keychain.json" in the data directory as it is when the store is used.
  LocalSecureStore();
  explicit LocalSecureStore(std::filesystem::path file);

  std::optional<std::string> Get(const std::string& key) override;
  bool Set(const std::string& key, const std::string& value) override;

  std::filesystem::path File() const;
  // Makes every Get and Set fail, for tests.
  void SetFailing(bool failing) { failing_ = failing; }

 private:
  // Every value; an empty map for no file; nothing when the file may not or cannot be used.
  std::optional<std::map<std::string, std::string>> ReadAll() const;

  std::filesystem::path file_;
  bool failing_ = false;
};

}  // namespace engine
