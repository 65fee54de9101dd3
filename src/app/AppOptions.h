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
};

}  // namespace bocce
