#pragma once

namespace engine {
class SceneObject;
}

namespace bocce {

class CountDown;
class PanelEndOfGame;
class PanelMessage;
class PanelReward;

// Builds the match's countdown, end-of-game panel and message box under the match canvas, laid
// out for a phone in landscape (1280x720 canvas units). Later siblings are drawn on top, so build
// these after the rest of the canvas: the message box then covers everything.
class MatchPanelsBuilder {
 public:
  struct Built {
    CountDown* countDown;
    PanelMessage* panelMessage;
    PanelEndOfGame* panelEndOfGame;
    PanelReward* panelReward;
    // Shown while an advertisement is being fetched; it takes every tap meanwhile.
    engine::SceneObject* panelLoading;
  };

  // Object names the match finds the panels by.
  static constexpr const char* kCountDown = "CountDown";
  static constexpr const char* kPanelMessage = "PanelMessage";
  static constexpr const char* kPanelEndOfGame = "PanelEndOfGame";
  static constexpr const char* kPanelReward = "PanelReward";
  static constexpr const char* kPanelLoading = "PanelLoading";

  static Built Build(engine::SceneObject& canvasObject);
  // The message box alone (hidden), for any scene that asks questions.
  static PanelMessage& BuildPanelMessage(engine::SceneObject& canvasObject);

  MatchPanelsBuilder() = delete;
};

}  // namespace bocce
