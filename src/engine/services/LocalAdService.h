#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/services/AdService.h"

namespace engine {

class LocalAdPanel;

// What the local advertisement shows: the game supplies it (a house advertisement), the engine
// only lays it out.
struct AdContent {
  std::string title;
  std::string text;
  // A texture resource path shown in the middle, tinted with imageColor; without one (or when
  // it is missing) a square of imageColor stands there, unless that colour is clear.
  std::string image;
  Color imageColor{1.0f, 1.0f, 1.0f, 0.0f};
  Color background{0.08f, 0.1f, 0.16f, 1.0f};
  std::string skipLabel = "Skip";
  std::string closeLabel = "Close";
};

// Advertisements shown as the game's own full-screen panel on top of everything: the content, a
// countdown, a skip button during the countdown once `skipAfterSeconds` have passed (result
// Skipped) and a close button once it is over (result Finished). The countdown runs on real
// time. Readiness is set per placement (every placement is ready unless told otherwise), and
// showing can be made to fail (result Failed, on the next frame), for tests and for trying the
// game's failure paths by hand.
//
// The panel's objects: "AdPanel" (kept across scene loads while shown) with "AdTitle", "AdText",
// "AdImage", "AdCountdown", "AdButtonSkip" and "AdButtonClose".
class LocalAdService final : public AdService {
 public:
  struct Options {
    double countdownSeconds = 5.0;
    double skipAfterSeconds = 2.0;
  };

  LocalAdService();
  explicit LocalAdService(Options options);
  ~LocalAdService() override;

  bool IsReady(const std::string& placementId) override;
  void Show(const std::string& placementId, std::function<void(ShowResult)> done) override;

  void SetContent(AdContent content) { content_ = std::move(content); }
  const AdContent& Content() const { return content_; }
  // Overrides the readiness of one placement.
  void SetReady(const std::string& placementId, bool ready) { ready_[placementId] = ready; }
  // Every placement without an override of its own.
  void SetReadyByDefault(bool ready) { readyByDefault_ = ready; }
  void SetShowFailing(bool failing) { showFailing_ = failing; }
  const Options& GetOptions() const { return options_; }
  void SetOptions(Options options) { options_ = options; }
  // The placement on screen, empty when none is.
  const std::string& Showing() const { return showing_; }

  // The panel on screen, if any.
  LocalAdPanel* Panel() const { return panel_.Get(); }

 private:
  void PanelClosed(ShowResult result);

  Options options_;
  AdContent content_;
  std::map<std::string, bool> ready_;
  bool readyByDefault_ = true;
  bool showFailing_ = false;
  std::string showing_;
  std::function<void(ShowResult)> done_;
  Ref<LocalAdPanel> panel_;
  // The panel's callback checks it: the service may go before its panel.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
