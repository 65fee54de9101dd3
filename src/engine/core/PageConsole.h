#pragma once

#include <string>

namespace engine {

// Lines for the console of the page the game runs in (in a browser; scripts that drive the page
// read them there). The desktop has no page: nothing is written.
class PageConsole {
 public:
  static void Write(const std::string& line);

  PageConsole() = delete;
};

}  // namespace engine
