/*
 * Hands the HUD's reward button the three panels it opens, once all of them exist; without a
 * button, nothing happens.
 */
#include "scenes/match/MatchSceneUI.h"

#include "match/hud/ButtonReward.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelReward.h"

namespace bocce {

void MatchSceneUI::OnBuilt() {
  if (ButtonReward* reward = buttonReward.Get()) {
    reward->panelReward = panelReward;
    reward->panelMessage = panelMessage;
    reward->panelLoading = panelLoading;
  }
}

}  // namespace bocce
