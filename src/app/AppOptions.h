#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SystemLanguage.h"

namespace bocce {

// What the command line asked for.
struct AppOptions {
  bool headless = false;
  bool realtime = false;
  bool help = false;
  bool profileShow = false;  // print the stored profile as JSON and exit
  std::optional<std::uint64_t> frames;  // stop after this many frames
  std::optional<std::string> dataDir;
  std::optional<std::uint64_t> seed;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::optional<engine::SystemLanguage> language;  // instead of the device's language
  // Saved as PNG at the end of the last frame (--frames, 1 when not given); needs the window.
  std::optional<std::string> screenshot;
  std::optional<std::string> view;  // a still view to look at instead of the game ("court")
};

}  // namespace bocce
