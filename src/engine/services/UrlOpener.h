#pragma once

#include <memory>
#include <string>

namespace engine {

// Opens a web address in the system's browser. The window run installs the SDL backend; until
// then, and in headless runs and tests, a RecordingUrlOpener only keeps and logs what it was
// asked to open, so that no run without a person in front of it starts a browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the address was handed to the system; false, and logged, when it was refused.
  virtual bool Open(const std::string& url) = 0;

  static UrlOpener& Service();
  static std::unique_ptr<UrlOpener> Install(std::unique_ptr<UrlOpener> service);
};

}  // namespace engine
