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

using Handler = std::shared_ptr<std::function<void()>>;
using SavedGame = engine::GameServices::SavedGame;

// The saved game and the marks beside it, as the merge read them.
struct Read {
  SavedGame game;
  std::string loaded;
  std::optional<SavedGame> marksGame;
  std::string marks;
};

void WriteCopy(std::uint64_t generation, const Handler& handler, const Read& read);

// Last step of a written copy: the merge's id joins the marks. A copy whose marks could not be
// written is still a written copy; only the later judgement of a dead merge loses its help.
void WriteMarks(std::uint64_t generation, const Handler& handler, const Read& read,
                const CloudMerge::Pending& pending) {
  if (!read.marksGame) {
    CloudMerge::Committed();
    Finish(std::move(*handler));
    return;
  }
  const std::string marks = CloudMerge::Mark(read.marks, pending.mergeId);
  engine::GameServices::Service().CommitSavedGame(
      *read.marksGame, std::vector<std::uint8_t>(marks.begin(), marks.end()),
      [generation, handler](Status status) {
        if (generation != Q().generation)
          return;
        if (status != Status::Success)
          engine::Log::Warning("The saved game's merge marks were not written.");
        CloudMerge::Committed();
        Finish(std::move(*handler));
      });
}

void WriteCopy(std::uint64_t generation, const Handler& handler, const Read& read) {
  // A merge that died after its journal was written is settled first, against the copy as it is
  // now.
  CloudMerge::Recover(read.loaded, read.marks);
  Settings::SaveData& data = Settings::Data();
  std::int32_t points = data.GetPoints();
  std::int32_t coins = data.GetCoins();
  if (!read.loaded.empty()) {
    engine::Log::Info("String loaded: " + read.loaded);
    const std::optional<CloudMerge::SavedGameText> cloud = CloudMerge::ParseSavedGame(read.loaded);
    if (!cloud) {
      // Totals that are not whole numbers: the copy is left alone rather than overwritten
      // with guesses, and the profile keeps its own totals and amounts to sync.
      engine::Log::Error("The saved game's totals are not whole numbers; nothing is merged.");
      Finish(std::move(*handler));
      return;
    }
    if (!CloudMerge::ValidTotals(cloud->points, cloud->coins)) {
      engine::Log::Error("The saved game's totals are negative; nothing is merged.");
      Finish(std::move(*handler));
      return;
    }
    points = CloudMerge::Add(cloud->points, data.GetPointsToSync());
    coins = CloudMerge::Add(cloud->coins, data.GetCoinsToSync());
    CloudMerge::AddBallIds(cloud->ids);
  }
  CloudMerge::SavedGameText merged{points, coins, {}};
  for (const auto& info : data.BallInfos)
    merged.ids.push_back(info.Id);
  const std::string text = CloudMerge::FormatSavedGame(merged);
  engine::Log::Info("String to save: " + text);
  const std::optional<CloudMerge::Pending> pending = CloudMerge::Begin(points, coins, text);
  if (!pending) {
    Finish(std::move(*handler));
    return;
  }
  engine::GameServices::Service().CommitSavedGame(
      read.game, std::vector<std::uint8_t>(text.begin(), text.end()),
      [generation, handler, read, pending = *pending](Status saveStatus) {
        if (generation != Q().generation)
          return;
        engine::Log::Info("SaveData status: " + StatusName(saveStatus));
        if (saveStatus != Status::Success) {
          CloudMerge::NotCommitted(pending);
          Finish(std::move(*handler));
          return;
        }
        WriteMarks(generation, handler, read, pending);
      });
}

// The marks are read after the copy. Without them (a service that cannot open them) the merge
// goes on and a dead merge is judged by the copy alone.
void ReadMarks(std::uint64_t generation, const Handler& handler, Read read) {
  engine::GameServices::Service().OpenSavedGame(
      GPGManager::kMarksSavedGameName,
      [generation, handler, read](Status status, std::optional<SavedGame> marksGame) mutable {
        if (generation != Q().generation)
          return;
        if (status != Status::Success || !marksGame) {
          WriteCopy(generation, handler, read);
          return;
        }
        read.marksGame = marksGame;
        engine::GameServices::Service().ReadSavedGame(
            *marksGame,
            [generation, handler, read](Status readStatus, std::vector<std::uint8_t> bytes) mutable {
              if (generation != Q().generation)
                return;
              if (readStatus == Status::Success)
                read.marks.assign(bytes.begin(), bytes.end());
              else
                read.marksGame.reset();
              WriteCopy(generation, handler, read);
            });
      });
}

void Merge(std::function<void()> finished) {
  if (!LoginManager::LoggedIn()) {
    Finish(std::move(finished));
    return;
  }
  const std::uint64_t generation = Q().generation;
  auto handler = std::make_shared<std::function<void()>>(std::move(finished));
  engine::GameServices& services = engine::GameServices::Service();
  services.OpenSavedGame(
      GPGManager::kSavedGameName, [generation, handler](Status status, std::optional<SavedGame> game) {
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
              ReadMarks(generation, handler, Read{game, std::string(bytes.begin(), bytes.end()), {}, {}});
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
