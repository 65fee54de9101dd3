#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The advertising service: named placements that may be ready, and showing one with a result.
// The service initialises itself. A phone port installs its own; LocalAdService shows the game's
// own full-screen panel.
class AdService {
 public:
  enum class ShowResult : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };

  virtual ~AdService() = default;
  virtual bool IsReady(const std::string& placementId) = 0;
  // `done` is called exactly once, on the main thread, when the advertisement has been closed
  // or could not be shown.
  virtual void Show(const std::string& placementId, std::function<void(ShowResult)> done) = 0;

  // The process-wide service: a LocalAdService with its defaults until the app installs another.
  static AdService& Service();
  static std::unique_ptr<AdService> Install(std::unique_ptr<AdService> service);
};

}  // namespace engine
