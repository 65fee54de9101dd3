/*
 * Routes a cloud merge to the manager for the running platform, and leaderboard calls to the game
 * services. The completion handler is moved along a single path, so the branch that takes it is
 * responsible for running it.
 */
#include "economy/SocialManager.h"

#include <utility>

#include "economy/GPGManager.h"
#include "economy/LoginManager.h"
#include "economy/iOSManager.h"
#include "engine/core/MainThread.h"
#include "engine/services/GameServices.h"

namespace bocce {

void SocialManager::SyncSettings(std::function<void()> finished) {
  switch (engine::GameServices::Service().GetPlatform()) {
    case engine::GameServices::Platform::Ios:
      iOSManager::SyncSettings(std::move(finished));
      return;
    case engine::GameServices::Platform::Android:
      GPGManager::SyncSettings(std::move(finished));
      return;
    case engine::GameServices::Platform::Desktop:
      break;
  }
  // Nothing is merged here, but a waiting caller still gets its answer, posted so that it does not
  // run inside the caller's own call.
  if (finished)
    engine::MainThread::Post(std::move(finished));
}

void SocialManager::ReportLeaderboardScore(int score) {
  engine::GameServices::Service().ReportScore(score, leaderboardId);
}

// Only the display is withheld on Desktop; ReportLeaderboardScore passes scores on for every
// platform.
void SocialManager::ShowLeaderboard() {
  engine::GameServices& services = engine::GameServices::Service();
  if (services.GetPlatform() != engine::GameServices::Platform::Desktop)
    services.ShowLeaderboard(leaderboardId);
}

}  // namespace bocce
