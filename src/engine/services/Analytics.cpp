/*
 * Looks up event parameters and keeps the process-wide analytics service in a slot; while that is
 * empty, Service returns a static object that discards events.
 */
#include "engine/services/Analytics.h"

namespace engine {
namespace {

class DroppingAnalytics final : public Analytics {
 public:
  void Send(const Event&) override {}
};

std::unique_ptr<Analytics>& Installed() {
  static std::unique_ptr<Analytics> service;
  return service;
}

}  // namespace

std::optional<std::string> Analytics::Event::Parameter(std::string_view key) const {
  for (const auto& [k, v] : parameters) {
    if (k == key)
      return v;
  }
  return std::nullopt;
}

Analytics& Analytics::Service() {
  // Kept out of the slot, so Install never hands its ownership to a caller.
  static DroppingAnalytics dropping;
  if (Installed())
    return *Installed();
  return dropping;
}

std::unique_ptr<Analytics> Analytics::Install(std::unique_ptr<Analytics> service) {
  std::unique_ptr<Analytics> previous = std::move(Installed());
  Installed() = std::move(service);
  return previous;
}

}  // namespace engine
