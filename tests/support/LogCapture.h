/*
 * Collects the engine's log messages in order, so that a test can look through them or count them
 * by level.
 */
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

// Records every log message raised while it lives.
class LogCapture {
 public:
  struct Entry {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture()
      : connection_(engine::Log::Message(), [this](engine::LogLevel level, const std::string& text) {
          entries_.push_back({level, text});
        }) {}

  const std::vector<Entry>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  // Matches this level exactly, not the levels above it.
  std::size_t Count(engine::LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == level; }));
  }
  bool Contains(const std::string& part) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.text.find(part) != std::string::npos; });
  }

 private:
  // Declared before connection_, so it is destroyed after it: no message can reach the callback
  // once the vector is gone.
  std::vector<Entry> entries_;
  engine::ScopedConnection<engine::LogLevel, const std::string&> connection_;
};

}  // namespace testing_support
