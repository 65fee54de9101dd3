/*
 * Shows one advertisement at a time and passes on its result. Show either queues a Failed answer
 * or stores the callback and opens a LocalAdPanel, whose closing comes back through PanelClosed.
 * showing_, done_ and panel_ describe the open panel and are cleared together there.
 */
#include "engine/services/LocalAdService.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalAdPanel.h"

namespace engine {

LocalAdService::LocalAdService() : LocalAdService(Options{}) {}

LocalAdService::LocalAdService(Options options) : options_(options) {
  content_.title = "Advertisement";
}

LocalAdService::~LocalAdService() {
  *alive_ = false;
  // With *alive_ already false, destroying the panel cannot call back into this half-destroyed
  // service.
  if (panel_) {
    LocalAdPanel* panel = panel_.Get();
    panel_.Reset();
    panel->Owner().World().Destroy(panel->Owner());
  }
}

bool LocalAdService::IsReady(const std::string& placementId) {
  auto it = ready_.find(placementId);
  return it == ready_.end() ? readyByDefault_ : it->second;
}

void LocalAdService::Show(const std::string& placementId, std::function<void(ShowResult)> done) {
  auto fail = [&](const std::string& why) {
    Log::Warning("Advertisement '" + placementId + "' not shown: " + why);
    MainThread::Post([done = std::move(done)] {
      if (done)
        done(ShowResult::Failed);
    });
  };
  if (showFailing_)
    return fail("showing fails (set for a test)");
  if (!IsReady(placementId))
    return fail("not ready");
  if (!showing_.empty())
    return fail("'" + showing_ + "' is on screen");
  showing_ = placementId;
  done_ = std::move(done);
  LocalAdPanel* panel = LocalAdPanel::Create(content_, options_.countdownSeconds, options_.skipAfterSeconds,
                                             [this, alive = alive_](ShowResult result) {
                                               if (*alive)
                                                 PanelClosed(result);
                                             });
  if (!panel) {
    showing_.clear();
    // `fail` reads the local `done` by reference, and it was moved away above, so it has to be put
    // back first.
    done = std::exchange(done_, nullptr);
    return fail("no runtime to show it in");
  }
  panel_ = Ref<LocalAdPanel>(panel);
}

void LocalAdService::PanelClosed(ShowResult result) {
  // State is cleared before `done` runs, so the callback may call Show again straight away.
  showing_.clear();
  panel_.Reset();
  if (auto done = std::exchange(done_, nullptr))
    done(result);
}

}  // namespace engine
