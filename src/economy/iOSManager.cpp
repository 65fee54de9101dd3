/*
 * Merges the profile with the device's secure store in one synchronous pass. It reads the three
 * stored values, lets CloudMerge recover from an earlier merge, adds the profile's unsynced
 * amounts to the stored totals, and writes the result back between CloudMerge::Begin and Committed
 * or NotCommitted. Each way out hands the handler to Finish, so the caller hears back even when
 * nothing was merged.
 */
#include "economy/iOSManager.h"

#include <utility>

#include "economy/CloudMerge.h"
#include "economy/LoginManager.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/SecureStore.h"

namespace bocce {
namespace {

constexpr const char* kPoints = "Points";
constexpr const char* kCoins = "Coins";
constexpr const char* kUnlockedBalls = "UnlockedBalls";
// The merge marks beside the three values (see CloudMerge).
constexpr const char* kMergeMarks = "MergeMarks";

// The three values as the journal keeps them; a key that is absent reads as nothing at all,
// which no written copy ever is.
std::string Copy(const std::optional<std::string>& points, const std::optional<std::string>& coins,
                 const std::optional<std::string>& balls) {
  // The "=" keeps an empty value apart from an absent one: points "120", no coins and empty balls
  // give "Points=120", "Coins-" and "UnlockedBalls=", each on its own line.
  auto part = [](const std::optional<std::string>& v) { return v ? "=" + *v : std::string("-"); };
  return "Points" + part(points) + "\nCoins" + part(coins) + "\nUnlockedBalls" + part(balls) + "\n";
}

void Finish(std::function<void()> finished) {
  if (finished)
    engine::MainThread::Post(std::move(finished));
}

}  // namespace

void iOSManager::SyncSettings(std::function<void()> finished) {
  if (!LoginManager::LoggedIn()) {
    Finish(std::move(finished));
    return;
  }
  engine::SecureStore& store = engine::SecureStore::Service();
  const std::optional<std::string> pointsText = store.Get(kPoints);
  const std::optional<std::string> coinsText = store.Get(kCoins);
  const std::optional<std::string> ballsText = store.Get(kUnlockedBalls);
  engine::Log::Info("Loaded data:  Points: " + pointsText.value_or("") + " Coins: " + coinsText.value_or("") +
                    " UnlockedBalls: " + ballsText.value_or(""));
  CloudMerge::Recover(Copy(pointsText, coinsText, ballsText), store.Get(kMergeMarks).value_or(""));

  Settings::SaveData& data = Settings::Data();
  std::int32_t points = data.GetPoints();
  std::int32_t coins = data.GetCoins();
  // Both totals are needed. If either is absent or empty, the stored values, ball ids included,
  // are passed over and the profile's own totals are written out.
  if (pointsText && !pointsText->empty() && coinsText && !coinsText->empty()) {
    const auto storedPoints = CloudMerge::ParseTotal(*pointsText);
    const auto storedCoins = CloudMerge::ParseTotal(*coinsText);
    if (!storedPoints || !storedCoins) {
      // Not whole numbers: the store is left alone and the profile keeps its own state.
      engine::Log::Error("The secure store's totals are not whole numbers; nothing is merged.");
      Finish(std::move(finished));
      return;
    }
    if (!CloudMerge::ValidTotals(*storedPoints, *storedCoins)) {
      engine::Log::Error("The secure store's totals are negative; nothing is merged.");
      Finish(std::move(finished));
      return;
    }
    // Only the unsynced part is added, because the stored total may hold gains the local one
    // lacks: 100 stored and 20 to sync make 120, whatever the local total says.
    points = CloudMerge::Add(*storedPoints, data.GetPointsToSync());
    coins = CloudMerge::Add(*storedCoins, data.GetCoinsToSync());
    if (ballsText && !ballsText->empty())
      CloudMerge::AddBallIds(CloudMerge::Split(*ballsText, ';'));
  }
  const std::string balls = CloudMerge::BallIdList();
  const std::string pointsOut = std::to_string(points);
  const std::string coinsOut = std::to_string(coins);
  engine::Log::Info("Data to save:  Points: " + pointsOut + " Coins: " + coinsOut +
                    " UnlockedBalls: " + balls);
  // Begin receives the text in the same form that Recover is given at the start of a merge, so the
  // two can be compared. It has to come before the first write.
  const std::optional<CloudMerge::Pending> pending =
      CloudMerge::Begin(points, coins, Copy(pointsOut, coinsOut, balls));
  if (!pending) {
    Finish(std::move(finished));
    return;
  }
  // The first failed Set skips the rest, so the store can then hold new points beside old coins;
  // that case goes to NotCommitted.
  const bool written =
      store.Set(kPoints, pointsOut) && store.Set(kCoins, coinsOut) && store.Set(kUnlockedBalls, balls);
  if (written) {
    // After the values, never before: a mark always means they were written.
    if (!store.Set(kMergeMarks, CloudMerge::Mark(store.Get(kMergeMarks).value_or(""), pending->mergeId)))
      engine::Log::Warning("The secure store's merge marks were not written.");
    CloudMerge::Committed();
  } else {
    CloudMerge::NotCommitted(*pending);
  }
  Finish(std::move(finished));
}

}  // namespace bocce
