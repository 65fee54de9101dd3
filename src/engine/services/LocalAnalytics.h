#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/RotatingFile.h"
#include "engine/services/Analytics.h"

namespace engine {

// Analytics kept on this machine: each event is appended as one JSON line to a file,
// {"time":"2026-05-01T10:00:00.0000000Z","event":"game_start","parameters":{"Language":"English"}},
// parameters in the order they were given. Each line goes straight to the file, so a crash loses
// nothing that was sent; past kMaxFileBytes the file becomes "analytics.jsonl.1" and a new one
// starts. A file that cannot be written (a FIFO, a folder or a link loop under the name among
// them, refused without waiting) is reported once and events are dropped; opening is tried
// again at each event.
class LocalAnalytics final : public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  // Events are a few hundred bytes and a match sends some dozens; 4 MiB holds thousands of
  // matches, and a flood of events (junk from the network, say) costs at most twice that.
  static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

  // The file "analytics.jsonl" in the data directory as it is now.
  LocalAnalytics();
  explicit LocalAnalytics(std::filesystem::path file);

  void Send(const Event& event) override;
  const std::filesystem::path& File() const { return file_; }

  // The events of such a file, in order; nothing when the file cannot be read or a line is not
  // an event.
  static std::optional<std::vector<Event>> ReadEvents(const std::filesystem::path& file);

 private:
  std::filesystem::path file_;
  RotatingFile out_;
  bool warned_ = false;
};

}  // namespace engine
