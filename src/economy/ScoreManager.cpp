/*
 * Tallies the points of the current match in one static counter and pays them into the profile at
 * the end. ThrowPoints only computes an award; the caller passes it to Add. Save must come after
 * the result award, because it clears the counter.
 */
#include "economy/ScoreManager.h"

#include <cmath>

#include "economy/Settings.h"
#include "engine/core/MathUtil.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

std::int32_t& PointsSlot() {
  static std::int32_t points = 0;
  return points;
}

struct ResultAward {
  std::int32_t won;
  std::int32_t lost;
};

ResultAward AwardFor(GameManager::Difficulty difficulty) {
  switch (difficulty) {
    case GameManager::Difficulty::Easy:
      return {100, 30};
    case GameManager::Difficulty::Medium:
      return {150, 40};
    case GameManager::Difficulty::Hard:
      return {200, 50};
    case GameManager::Difficulty::Flawless:
      return {200, 50};
  }
  // Reached only by a value outside the four named difficulties.
  return {0, 0};
}

}  // namespace

std::int32_t ScoreManager::Points() {
  return PointsSlot();
}

void ScoreManager::SetPoints(std::int32_t points) {
  PointsSlot() = points;
}

std::int32_t ScoreManager::Coins() {
  // The remainder earns nothing: 95 points give 9 coins, and since Save clears the counter the
  // other 5 do not count towards the next match's coins.
  return PointsSlot() / 10;
}

std::int32_t ScoreManager::ThrowPoints(float distance) {
  // Also keeps the conversion below in range: from here on 5 - 10 d is at most 5.
  if (!(distance >= 0.0f))
    return 0;
  const float tenths = 10.0f * distance;
  // At distance 0.25, tenths is 2.5, the difference 2.5 rounds up to 3 and the throw earns 30; at
  // 0.7 the result is -2 and it earns 0.
  const float steps = std::ceil(5.0f - tenths);
  return steps > 0.0f ? static_cast<std::int32_t>(steps * 10.0f) : 0;
}

void ScoreManager::Add(std::int32_t points) {
  PointsSlot() = engine::SaturatingAdd(PointsSlot(), points);
}

void ScoreManager::Add(BallOwner winner) {
  const GameManager* gm = GameManager::Instance();
  if (winner == BallOwner::None) {
    if (gm && gm->IsGlobalMp())
      Add(100);
    return;
  }
  const bool won = LocalPlayerRole::IsMe(winner);
  if (gm && gm->IsMp()) {
    Add(won ? 200 : 50);
    return;
  }
  const ResultAward award = AwardFor(gm ? gm->DifficultyLevel() : GameManager::Difficulty::Easy);
  Add(won ? award.won : award.lost);
}

void ScoreManager::Save(BallOwner winner) {
  Settings::SaveData& data = Settings::Data();
  // Both arguments are read from the counter, so this has to happen before Clear.
  data.AddPointsCoins(Points(), Coins());
  if (winner != BallOwner::None) {
    if (LocalPlayerRole::IsMe(winner)) {
      data.GamesWon = engine::SaturatingAdd(data.GamesWon, 1);
    } else {
      data.GamesLost = engine::SaturatingAdd(data.GamesLost, 1);
    }
  }
  Settings::Save(true);
  Clear();
}

void ScoreManager::Clear() {
  PointsSlot() = 0;
}

}  // namespace bocce
