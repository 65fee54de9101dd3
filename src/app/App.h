#pragma once

#include "app/AppOptions.h"

namespace bocce {

// The program: sets up the engine and the game's services, then runs frames until asked to
// stop or until the requested number of frames has run. Returns the process exit code.
class App {
 public:
  explicit App(AppOptions options) : options_(std::move(options)) {}
  int Run();
  // The version this build was made as ("1.5.0").
  static const char* Version();

 private:
  int ShowProfile();
  AppOptions options_;
};

}  // namespace bocce
