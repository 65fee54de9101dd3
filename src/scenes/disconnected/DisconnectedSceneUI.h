#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace bocce {

// The controller of "DisconnectedScene", shown after a lost online connection. It pays out the
// points gained in the match so far, with the online award, once (ScoreManager clears its points
// as it saves them), counting neither a win nor a loss; with nothing gained it says the opponent
// is gone and shows two zeros.
class DisconnectedSceneUI : public engine::Component {
 public:

  // Set by the builder.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> textPoints;
  engine::Ref<engine::Text> textCoins;

  void ExitToMainMenu();
  void Start() override;
};

}  // namespace bocce
