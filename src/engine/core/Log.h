#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

// The process-wide log. Every message is raised on Message() whatever the level (the debug
// overlay and tests listen there); stderr and the log file only get messages at or above Level().
class Log {
 public:
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static LogLevel Level();
  static void SetLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);
  // The log file's cap: past it the file becomes "<name>.1" and a new one starts. A session
  // logs some hundred kilobytes; 8 MiB keeps many sessions for a report while the two copies
  // stay a small share of a phone's free space, even when something logs in a loop.
  static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

  // Appends to the file from now on (rotated at kMaxFileBytes); false (and a warning) when it
  // cannot be opened: a FIFO, a folder or a link loop under the name is refused without waiting.
  static bool OpenFile(const std::filesystem::path& path);
  static void CloseFile();

  static Signal<LogLevel, const std::string&>& Message();

  static std::optional<LogLevel> ParseLevel(std::string_view name);
  static std::string_view LevelName(LogLevel level);
};

}  // namespace engine
