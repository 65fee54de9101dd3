/*
 * Sends each message to stderr, an optional rotating file and the Message() signal. The static
 * calls share one LogState, built on first use. Write takes its mutex, gives the line to the two
 * sinks if the level passes the threshold, then raises the signal whatever the threshold is.
 * OpenFile and CloseFile swap the file sink under the same mutex.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/core/RotatingFile.h"

namespace engine {
namespace {

struct LogState {
  LogLevel level = LogLevel::Info;
  bool toStderr = true;
  std::unique_ptr<RotatingFile> file;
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
  // None is a threshold, not a message level. As the highest value it would otherwise pass every
  // threshold.
  if (level == LogLevel::None)
    return;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const std::string line(text);
  // With the threshold at Warning (2), Error (3) reaches the sinks and Info (1) does not.
  if (level >= s.level) {
    if (s.toStderr) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(level).data(), line.c_str());
    }
    if (s.file)
      s.file->Append("[" + std::string(LevelName(level)) + "] " + line + "\n");
  }
  // The lock is still held while listeners run, so one that logs enters Write again on the same
  // thread; the mutex is recursive because a plain one would deadlock there.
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
  std::string why;
  {
    std::lock_guard lock(s.mutex);
    s.file = std::make_unique<RotatingFile>(path, kMaxFileBytes);
    if (s.file->Open(&why))
      return true;
    // Dropped before the warning below, so that Write does not append to a file that failed to
    // open.
    s.file.reset();
  }
  Warning("Log file '" + path.string() + "' could not be opened; logging to stderr only.");
  Info("Log file '" + path.string() + "': " + why + ".");
  return false;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.file.reset();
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
  // Names match exactly and in lower case: "Warning" gives no level.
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
