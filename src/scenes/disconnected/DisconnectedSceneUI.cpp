/*
 * Fills in the result texts when the scene is shown, paying out points if there are any; a text
 * reference that is not set is skipped.
 */
#include "scenes/disconnected/DisconnectedSceneUI.h"

#include <string>

#include "economy/ScoreManager.h"
#include "engine/ui/Text.h"
#include "services/BallOwner.h"
#include "services/Localization.h"

namespace bocce {

void DisconnectedSceneUI::OnShown() {
  engine::Text* message = text.Get();
  engine::Text* points = textPoints.Get();
  engine::Text* coins = textCoins.Get();
  if (ScoreManager::Points() <= 0) {
    if (message)
      if (auto line = Localization::GetString(Localization::Keys::DisconnectedScene_Disconnected))
        message->SetText(*line);
    if (points)
      points->SetText("0");
    if (coins)
      coins->SetText("0");
    return;
  }
  ScoreManager::Add(BallOwner::None);
  if (points)
    points->SetText(std::to_string(ScoreManager::Points()));
  if (coins)
    coins->SetText(std::to_string(ScoreManager::Coins()));
  // Saved last because saving clears the points; the figures above must be read before that.
  ScoreManager::Save(BallOwner::None);
}

}  // namespace bocce
