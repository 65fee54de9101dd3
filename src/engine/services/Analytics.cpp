/*
 * Gives Analytics its lookup by name and its process-wide service, which discards events until
 * another is installed.
 */
#include "engine/services/Analytics.h"

#include "engine/services/ServiceLocator.h"

namespace engine {
namespace {

class DroppingAnalytics final : public Analytics {
 public:
  void Send(const Event&) override {}
};

using Locator = ServiceLocator<Analytics, DroppingAnalytics>;

}  // namespace

// A linear scan in the order given, so a repeated name yields its earliest value.
std::optional<std::string> Analytics::Event::Parameter(std::string_view key) const {
  for (const auto& [k, v] : parameters) {
    if (k == key)
      return v;
  }
  return std::nullopt;
}

Analytics& Analytics::Service() {
  return Locator::Get();
}

std::unique_ptr<Analytics> Analytics::Install(std::unique_ptr<Analytics> service) {
  return Locator::Install(std::move(service));
}

}  // namespace engine
