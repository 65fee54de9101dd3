/*
 * Merges the profile with the cloud's saved game, one merge at a time. SyncSettings puts a handler
 * in the queue and RunNext takes the front one; Merge then opens, reads and commits the saved game
 * through nested callbacks. Each callback that isn't stale leaves through Finish, which posts the
 * handler and starts the next merge. The running flag acts as the lock across those asynchronous
 * steps, so an exit that skipped Finish would stall the queue.
 */
#include "economy/GPGManager.h"

#include <deque>
#include <memory>
#include <utility>

#include "economy/CloudMerge.h"
#include "economy/LoginManager.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/GameServices.h"

namespace bocce {
namespace {

using Status = engine::GameServices::Status;

// An entry stands for one requested merge, even when its handler is an empty function.
struct Queue {
  std::deque<std::function<void()>> waiting;
  // Stays true from RunNext until Finish, over several frames if need be, so no second merge reads
  // totals that the first is still committing.
  bool running = false;
  // Bumped by ResetForTesting: answers to an older merge are ignored.
  std::uint64_t generation = 0;
};

Queue& Q() {
  static Queue queue;
  return queue;
}

std::string StatusName(Status status) {
  return status == Status::Success ? "Success" : "Failure";
}

// Declared here because Finish and RunNext call each other, by way of Merge.
void RunNext();

// Ends the running merge: its handler runs on the main thread in the next frame, then the next
// merge starts.
void Finish(std::function<void()> finished) {
  if (finished)
    engine::MainThread::Post(std::move(finished));
  // Cleared before RunNext, which returns at once while the flag is set.
  Q().running = false;
  RunNext();
}

void Merge(std::function<void()> finished) {
  // Without a sign-in the merge ends here, with cloud and profile untouched, but the caller still
  // gets its handler.
  if (!LoginManager::LoggedIn()) {
    Finish(std::move(finished));
    return;
  }
  const std::uint64_t generation = Q().generation;
  // Shared because std::function copies its callbacks: all the nested lambdas refer to one
  // handler, and the single exit a merge takes moves it out.
  auto handler = std::make_shared<std::function<void()>>(std::move(finished));
  engine::GameServices& services = engine::GameServices::Service();
  services.OpenSavedGame(
      GPGManager::kSavedGameName,
      [generation, handler](Status status, std::optional<engine::GameServices::SavedGame> game) {
        if (generation != Q().generation)
          return;
        engine::Log::Info("OnSavedGameOpened status: " + StatusName(status));
        if (status != Status::Success || !game) {
          Finish(std::move(*handler));
          return;
        }
        engine::GameServices::Service().ReadSavedGame(
            *game, [generation, handler, game = *game](Status readStatus, std::vector<std::uint8_t> bytes) {
              if (generation != Q().generation)
                return;
              engine::Log::Info("ReadData status: " + StatusName(readStatus));
              if (readStatus != Status::Success) {
                Finish(std::move(*handler));
                return;
              }
              const std::string loaded(bytes.begin(), bytes.end());
              // A merge that died after its journal was written is settled first, against the copy as
              // it is now.
              CloudMerge::Recover(loaded);
              // Totals are read after Recover, so anything it settled in the profile is counted.
              // With an empty saved game these totals are what gets written.
              Settings::SaveData& data = Settings::Data();
              std::int32_t points = data.GetPoints();
              std::int32_t coins = data.GetCoins();
              if (!bytes.empty()) {
                engine::Log::Info("String loaded: " + loaded);
                const std::optional<CloudMerge::SavedGameText> cloud = CloudMerge::ParseSavedGame(loaded);
                if (!cloud) {
                  // Totals that are not whole numbers: the copy is left alone rather than overwritten
                  // with guesses, and the profile keeps its own totals and amounts to sync.
                  engine::Log::Error("The saved game's totals are not whole numbers; nothing is merged.");
                  Finish(std::move(*handler));
                  return;
                }
                // The new total is the cloud's plus the amount not yet synced; the profile's own
                // total plays no part. Cloud 100 with 5 to sync gives 105, even if the profile
                // says 90.
                points = CloudMerge::Add(cloud->points, data.GetPointsToSync());
                coins = CloudMerge::Add(cloud->coins, data.GetCoinsToSync());
                CloudMerge::AddBallIds(cloud->ids);
              }
              CloudMerge::SavedGameText merged{points, coins, {}};
              for (const auto& info : data.BallInfos)
                merged.ids.push_back(info.Id);
              const std::string text = CloudMerge::FormatSavedGame(merged);
              engine::Log::Info("String to save: " + text);
              // Begin must come before the commit: if the process dies in between or just after,
              // the next merge's Recover has a journal to settle. Without a pending merge nothing
              // is committed.
              const std::optional<CloudMerge::Pending> pending = CloudMerge::Begin(points, coins, text);
              if (!pending) {
                Finish(std::move(*handler));
                return;
              }
              engine::GameServices::Service().CommitSavedGame(
                  game, std::vector<std::uint8_t>(text.begin(), text.end()),
                  [generation, handler, pending](Status saveStatus) {
                    if (generation != Q().generation)
                      return;
                    engine::Log::Info("SaveData status: " + StatusName(saveStatus));
                    if (saveStatus == Status::Success)
                      CloudMerge::Committed();
                    else
                      CloudMerge::NotCommitted(*pending);
                    Finish(std::move(*handler));
                  });
            });
      });
}

void RunNext() {
  Queue& q = Q();
  if (q.running || q.waiting.empty())
    return;
  // Set before Merge, which can finish inside this call when signed out. Set afterwards, the flag
  // would stay true with nothing running.
  q.running = true;
  // Taken off the queue before Merge, since Finish can re-enter RunNext, which would otherwise
  // find the same entry again.
  std::function<void()> next = std::move(q.waiting.front());
  q.waiting.pop_front();
  Merge(std::move(next));
}

}  // namespace

void GPGManager::SyncSettings(std::function<void()> finished) {
  Q().waiting.push_back(std::move(finished));
  RunNext();
}

// Can turn false before the last handler has run, because Finish only posts the handler and then
// clears the flag.
bool GPGManager::Busy() {
  return Q().running || !Q().waiting.empty();
}

// Handlers that were waiting or running are dropped without being called. The generation is
// raised, not zeroed, so that late callbacks can't match it.
void GPGManager::ResetForTesting() {
  Queue& q = Q();
  q.waiting.clear();
  q.running = false;
  ++q.generation;
}

}  // namespace bocce
