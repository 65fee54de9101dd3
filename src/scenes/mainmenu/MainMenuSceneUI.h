#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "scenes/shared/SceneController.h"

namespace engine {
class Text;
class ChangeVisibleState;
class InputField;
class SceneObject;
class Toggle;
}  // namespace engine

namespace bocce {

class DropDownControl;
class PanelDailyBonus;
class PanelMessage;
class PanelPoints;

// The hub of the game. On each entry it asks a new player whether to start the tutorial, or else
// pays the daily bonus once a calendar day, or else (after a match in this run) asks for an
// interstitial advertisement: at most one of the three, in that order. Its buttons choose the mode
// and load "LobbyScene"; the settings panel edits the name, the sound, the music, the graphics
// quality and the UI scale (which, kept beside the profile, changes at once and needs no Ok).
// Going back ends here: the menu has no scene behind it.
class MainMenuSceneUI : public SceneController {
 public:
  // Seconds between entering the menu and the question or the bonus.
  static constexpr float kPanelDelaySeconds = 2.0f;
  // The daily bonus: whole coins from 5 to 15, both included.
  static constexpr int kDailyBonusMin = 5;
  static constexpr int kDailyBonusMax = 15;

  // Set by the builder.
  engine::Ref<engine::Toggle> togglePlaySound;
  engine::Ref<engine::Toggle> togglePlayMusic;
  engine::Ref<engine::InputField> inputPlayerName;
  // One per UiScaleSetting::kChoices, in that order.
  std::array<engine::Ref<engine::Toggle>, 3> toggleUiScale;
  // Its label shows the level the panel will keep: "Low", "Medium" or "High".
  engine::Ref<engine::Text> textGraphicsQuality;
  engine::Ref<DropDownControl> dropDown;
  engine::Ref<engine::ChangeVisibleState> panel;
  engine::Ref<engine::ChangeVisibleState> panelSettings;
  engine::Ref<PanelPoints> panelPoints;
  engine::Ref<PanelMessage> panelMessage;
  engine::Ref<engine::SceneObject> panelLoading;
  engine::Ref<PanelDailyBonus> panelDailyBonus;
  engine::Ref<engine::SceneObject> menuBalls;

  // Bound to the buttons and toggles.
  void StartTutorial();
  void StartSinglePlayer(const std::string& difficulty);
  void StartLocalLobby();
  void StartGlobalLobby();
  void ShowSettings();
  void HideSettings();
  // The graphics button: the next level, kept in the profile when the panel closes.
  void NextGraphicsQuality();
  void PlayMusic();
  // Applies and keeps a UI scale in per cent (one of UiScaleSetting::kChoices).
  void SetUiScale(int percent);

 protected:
  void OnShown() override;
  void OnBack() override {}

 private:
  void AskTutorialQuestion();
  void OfferDailyBonus();
  void ShowInterstitial();
  void ShowMenuBalls(bool shown);
  // On entry: the tutorial question on a first run, else the daily bonus when it is due, else
  // perhaps an advertisement after a match.
  void OfferWhatIsDue();
  // The reason a LAN partner was lost, on the question box (answered with Ok); false without one.
  bool TellConnectionLost();
  void ShowGraphicsQuality();

  std::string graphicsQuality_;  // the panel's choice until it closes
};

}  // namespace bocce
