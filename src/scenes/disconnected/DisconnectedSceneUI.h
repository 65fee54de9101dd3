#pragma once

#include "engine/core/Ref.h"
#include "scenes/shared/SceneController.h"

namespace engine {
class Text;
}

namespace bocce {

// The controller of "DisconnectedScene", shown after a lost online connection. It pays out the
// points gained in the match so far, with the online award, once (ScoreManager clears its points
// as it saves them), counting neither a win nor a loss; with nothing gained it says the opponent
// is gone and shows two zeros. Going back (its one button) returns to the main menu.
class DisconnectedSceneUI : public SceneController {
 public:
  // Set by the builder.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> textPoints;
  engine::Ref<engine::Text> textCoins;

 protected:
  void OnShown() override;
};

}  // namespace bocce
