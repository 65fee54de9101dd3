#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "scenes/GameSession.h"
#include "scenes/store/StoreSceneBuilder.h"

namespace bocce {

// Taps bag `number` ("BallsBag<number>") where the store's camera shows it, as a player does,
// and plays the tap out.
inline void TapStoreBag(GameSession& game, int number) {
  engine::SceneObject* bag = game.Find("BallsBag" + std::to_string(number));
  engine::SceneObject* eye = game.Find(StoreSceneBuilder::kCameraName);
  ASSERT_NE(bag, nullptr);
  ASSERT_NE(eye, nullptr);
  const glm::vec3 point = eye->GetComponent<engine::Camera>()->WorldToScreenPoint(bag->Position());
  game.Script().Tap({point.x, point.y}).Wait(60);
  ASSERT_TRUE(game.Play());
}

}  // namespace bocce
