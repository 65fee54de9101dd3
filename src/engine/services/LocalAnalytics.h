#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/services/Analytics.h"

namespace engine {

// Analytics kept on this machine: each event is appended as one JSON line to a file,
// {"time":"2026-05-01T10:00:00.0000000Z","event":"game_start","parameters":{"Language":"English"}},
// parameters in the order they were given. The file is opened for each event, so a crash loses
// nothing that was sent. A file that cannot be written is reported once and events are dropped.
class LocalAnalytics final : public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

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
  bool warned_ = false;
};

}  // namespace engine
