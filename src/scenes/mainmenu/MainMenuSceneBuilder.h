#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class MainMenuSceneUI;

// Builds "MainMenuScene" for a 1280x720 landscape canvas and names every object the controller
// and the players' scripts look for:
//
// - "PanelButtons", the main column: "ButtonSinglePlayer" (opens "PanelDifficulty" with
//   "ButtonEasy", "ButtonMedium", "ButtonHard"), "ButtonTutorial", "ButtonLocal", "ButtonOnline";
// - "PanelTools" at the top left with "ButtonSettings" and the coins button "ButtonEarnCoins"
//   (its glow "Outline", its countdown "TimeBackground"/"TextTime"), closed while the settings
//   are open;
// - "PanelSettings": "InputPlayerName", "TogglePlaySound", "TogglePlayMusic", "ButtonSettingsOk";
// - "ButtonStore" at the lower right with its badge "NotifyImage";
// - "PanelPoints" at the top right; "MenuBalls", the decorative balls;
// - "PanelDailyBonus" with "TextDailyBonus" and "ButtonDailyBonusOk", "PanelLoading" and the
//   question box "PanelMessage", hidden until used.
class MainMenuSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kMainMenu;
  static constexpr const char* kCanvasName = "Canvas";

  MainMenuSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static MainMenuSceneUI& Build(engine::Runtime& runtime);
};

}  // namespace bocce
