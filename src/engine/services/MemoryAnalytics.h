#pragma once

#include <vector>

#include "engine/services/Analytics.h"

namespace engine {

// Keeps every event in memory, in order: for tests and scripted runs that check what was
// reported.
class MemoryAnalytics final : public Analytics {
 public:
  void Send(const Event& event) override { events_.push_back(event); }
  const std::vector<Event>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
};

}  // namespace engine
