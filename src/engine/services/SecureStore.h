#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

// A small key-value store kept safe by the device (the phone's keychain). Synchronous.
class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // Nothing when the key is absent or the store cannot be read.
  virtual std::optional<std::string> Get(const std::string& key) = 0;
  // False when the value could not be stored.
  virtual bool Set(const std::string& key, const std::string& value) = 0;

  // The process-wide store: LocalSecureStore in the data directory until the app installs
  // another. Main thread only.
  static SecureStore& Service();
  static std::unique_ptr<SecureStore> Install(std::unique_ptr<SecureStore> store);
};

}  // namespace engine
