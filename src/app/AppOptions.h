#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace bocce {

// What the command line asked for.
struct AppOptions {
  bool headless = false;
  bool realtime = false;
  bool help = false;
  std::optional<std::uint64_t> frames;  // stop after this many frames
  std::optional<std::string> dataDir;
  std::optional<std::uint64_t> seed;
  engine::LogLevel logLevel = engine::LogLevel::Info;
};

}  // namespace bocce
