#pragma once

#include <string>
#include <vector>

#include "engine/services/UrlOpener.h"

namespace engine {

// Opens nothing: keeps the addresses it is given, in order, and logs each.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace engine
