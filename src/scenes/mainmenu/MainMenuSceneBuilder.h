#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class MainMenuSceneUI;

// Builds "MainMenuScene" for a 1280x720 landscape canvas "Canvas" (with its "Background") and
// names every object the controller and the players' scripts look for:
//
// - "Title"; "MenuBalls", the decorative balls "Ball1" ... "Ball5";
// - "PanelPoints" at the top right: "LabelPoints", "TextPoints", "LabelCoins", "TextCoins";
// - "PanelButtons", the main column: "ButtonSinglePlayer" (opens "PanelDifficulty" with
//   "ButtonEasy", "ButtonMedium", "ButtonHard"), "ButtonTutorial", "ButtonLocal", "ButtonOnline";
// - "PanelTools" at the top left with "ButtonSettings" and the coins button "ButtonEarnCoins"
//   (its glow "Outline", its countdown "TimeBackground"/"TextTime"), closed while the settings
//   are open;
// - "ButtonStore" at the lower right with its badge "NotifyImage" (its "Text");
// - "PanelSettings", hidden, its framed box "SettingsFrame"/"Box": "Caption", "LabelPlayerName",
//   "InputPlayerName", "TogglePlaySound", "TogglePlayMusic", "LabelUiScale" with one toggle per
//   scale, "ToggleUiScale100", "ToggleUiScale125", "ToggleUiScale150", "LabelGraphicsQuality"
//   with "ButtonGraphicsQuality", and "ButtonSettingsOk" (Escape presses it);
// - "PanelDailyBonus", hidden, its box "DailyBonusFrame"/"Box": "Caption", "TextDailyBonus" and
//   "ButtonDailyBonusOk" (Escape presses it);
// - "PanelLoading" with its "Text", and the question box "PanelMessage", hidden until used;
// - the controller on "MainMenuSceneUI", the scene's "SceneFader" and "AudioManager".
class MainMenuSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kMainMenu;
  static constexpr const char* kCanvasName = "Canvas";

  MainMenuSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static MainMenuSceneUI& Build(engine::Runtime& runtime);
};

}  // namespace bocce
