#pragma once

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
  // Appends to the file from now on; false (and a warning) when it cannot be opened.
  static bool OpenFile(const std::filesystem::path& path);
  static void CloseFile();

  static Signal<LogLevel, const std::string&>& Message();

  static std::optional<LogLevel> ParseLevel(std::string_view name);
  static std::string_view LevelName(LogLevel level);
};

}  // namespace engine
