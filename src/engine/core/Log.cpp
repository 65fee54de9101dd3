#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  LogLevel level = LogLevel::Info;
  bool toStderr = true;
  std::ofstream file;
  Signal<LogLevel, const std::string&> message;
  // Messages may come from a worker thread (a blocking request's progress, say); the sinks and
  // the signal are serialised so that lines never interleave.
  std::recursive_mutex mutex;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (level == LogLevel::None)
    return;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const std::string line(text);
  if (level >= s.level) {
    if (s.toStderr) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(level).data(), line.c_str());
    }
    if (s.file.is_open()) {
      s.file << '[' << LevelName(level) << "] " << line << '\n';
      s.file.flush();
    }
  }
  s.message.Emit(level, line);
}

LogLevel Log::Level() {
  return State().level;
}

void Log::SetLevel(LogLevel level) {
  State().level = level;
}

void Log::SetStderrEnabled(bool enabled) {
  State().toStderr = enabled;
}

bool Log::OpenFile(const std::filesystem::path& path) {
  LogState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.file.is_open())
      s.file.close();
    s.file.open(path, std::ios::out | std::ios::app);
    if (s.file.is_open())
      return true;
  }
  Warning("Log file '" + path.string() + "' could not be opened; logging to stderr only.");
  return false;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open())
    s.file.close();
}

Signal<LogLevel, const std::string&>& Log::Message() {
  return State().message;
}

std::optional<LogLevel> Log::ParseLevel(std::string_view name) {
  if (name == "debug")
    return LogLevel::Debug;
  if (name == "info")
    return LogLevel::Info;
  if (name == "warning")
    return LogLevel::Warning;
  if (name == "error")
    return LogLevel::Error;
  if (name == "none")
    return LogLevel::None;
  return std::nullopt;
}

std::string_view Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::None:
      return "none";
  }
  return "none";
}

}  // namespace engine
