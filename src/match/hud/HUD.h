#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/render/Camera.h"
#include "engine/tween/Movement.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace bocce {

class DropDownControl;
class Referee;

// The match scene's overlay: both players' name panels with the total score and a progress bar
// toward the winning score, the balls left for each side, the provisional score of the round, the
// play buttons, and a second camera's picture in a window of the screen.
//
// Three layouts, switched with 1 s slides run on this component: the play layout while the
// local player aims, the spectator layout while a ball flies or the opponent plays (the home
// positions the scene gave the panels), and the end-of-round layout that brings the name panels
// to the middle of the screen. Each switch cancels the slides of the previous one and starts
// from wherever the panels are. The HUD decides nothing about the match: the match code calls
// Play and Spectate as balls are prepared and thrown.
//
// The widget fields are set by whoever builds the scene (HudBuilder) before the HUD starts; the
// names and the layout state are static and outlive the per-round reload of the match scene.
class HUD : public engine::Component {
 public:
  // The HUD of the current match scene; null when there is none.
  static HUD* Instance();

  // Player names; setting one also shows it on the current HUD.
  static const std::string& NameMe();
  static void SetNameMe(std::string name);
  static const std::string& NameEnemy();
  static void SetNameEnemy(std::string name);

  // The current layout: none since the scene started, true for the spectator layout, false for
  // the play layout.
  static std::optional<bool> Shown();

  // Widgets others attach their handlers to, or switch on and off.
  engine::Camera* WindowCamera() const { return windowCamera.Get(); }
  DropDownControl* DropDownSelectBall() const { return dropDownSelectBall.Get(); }
  engine::Toggle* ToggleFocusAim() const { return toggleFocusAim.Get(); }
  engine::Toggle* ToggleSteadyAim() const { return toggleSteadyAim.Get(); }
  engine::Toggle* ToggleBackSpin() const { return toggleBackSpin.Get(); }
  engine::Toggle* ToggleToss() const { return toggleToss.Get(); }
  engine::Toggle* ToggleLob() const { return toggleLob.Get(); }
  engine::Toggle* Toggle2DAim() const { return toggle2DAim.Get(); }
  engine::Toggle* ToggleMuteMusic() const { return toggleMuteMusic.Get(); }
  engine::Button* ButtonThrow() const { return buttonThrow.Get(); }
  engine::Button* ButtonReward() const { return buttonReward.Get(); }
  engine::Button* ButtonExit() const { return buttonExit.Get(); }
  engine::Button* ButtonSkipIntro() const { return buttonSkipIntro.Get(); }
  engine::Button* ButtonRestart() const { return buttonRestart.Get(); }
  // Opens the panel with the restart and exit buttons and the music switch.
  engine::Button* ButtonPause() const { return buttonPause.Get(); }
  DropDownControl* DropDownPause() const { return dropDownPause.Get(); }

  // The camera window's viewport (fractions of the screen) in the play layout: a small picture
  // at the right edge, above the play buttons and below the top bar and the reward button, so
  // that it never covers the court's far end in the middle of the screen. At most kWindowHeight
  // of the screen high, 4:3 on the screen. Computed from where the HUD's panels are now, so it
  // follows the UI scale and the screen's shape.
  engine::Rect WindowInPlay() const;
  // The same size wholly beyond the screen's top-right corner.
  engine::Rect WindowSpectating() const;
  static constexpr float kWindowHeight = 0.3f;
  static constexpr float kWindowAspect = 4.0f / 3.0f;

  // Layouts.
  void Show(bool endOfRound);
  void Hide();
  void Play();
  void Spectate(bool endOfRound);
  // Slides the panel's anchored position to position + (byx, byy, 0) in 1 s with the current
  // layout's cancel flag.
  void MovePanel(engine::RectTransform& panel, glm::vec3 position, float byx, float byy);

  // Displays.
  void RefreshScore();
  void RefreshCurrentScore(int scoreCurrentMe, int scoreCurrentEnemy);
  void RefreshBallsLeft();
  // Tints each side's colour mark and balls-left icons with the colour of its balls.
  void RefreshSideColours();
  void RefreshPlayerText();
  // Uses left of the perks for a lob or a toss; every perk toggle is switched off.
  void RefreshPerks(bool lobThrow);

  // The 2D-aim toggle's value-change handler: 2D aim on means 3D aim off in the profile.
  void Enable2DAim(bool enable);
  // Makes the 2D-aim toggle usable or not.
  void Enable2DAimToggle(bool enable);

  // Names, layout, cancel flag and instance back to the start of the process. For tests.
  static void ResetForTesting();

  // Widgets.
  engine::Ref<engine::Camera> windowCamera;
  engine::Ref<engine::RectTransform> panelMe;
  engine::Ref<engine::RectTransform> panelEnemy;
  engine::Ref<engine::RectTransform> panelBallsMe;
  engine::Ref<engine::RectTransform> panelBallsEnemy;
  engine::Ref<engine::RectTransform> panelScoreCurrentMe;
  engine::Ref<engine::RectTransform> panelScoreCurrentEnemy;
  engine::Ref<engine::RectTransform> playButtons;
  // The perk toggles' panel, in reach of the left thumb; it leaves the screen to the left while
  // the player watches.
  engine::Ref<engine::RectTransform> panelPerks;
  engine::Ref<engine::Text> scoreTextMe;
  engine::Ref<engine::Text> scoreTextEnemy;
  engine::Ref<engine::Text> scoreCurrentTextMe;
  engine::Ref<engine::Text> scoreCurrentTextEnemy;
  engine::Ref<engine::Text> nameTextMe;
  engine::Ref<engine::Text> nameTextEnemy;
  // Each has descendants named "Text" (a Text) and "Fill" (an Image).
  engine::Ref<engine::Slider> sliderProgressMe;
  engine::Ref<engine::Slider> sliderProgressEnemy;
  // One icon per ball, in order.
  std::vector<engine::Ref<engine::SceneObject>> ballsLeftMe;
  std::vector<engine::Ref<engine::SceneObject>> ballsLeftEnemy;
  engine::Ref<DropDownControl> dropDownSelectBall;
  // Each perk toggle has a descendant "Text" that shows the uses left.
  engine::Ref<engine::Toggle> toggleFocusAim;
  engine::Ref<engine::Toggle> toggleSteadyAim;
  engine::Ref<engine::Toggle> toggleBackSpin;
  engine::Ref<engine::Toggle> toggleToss;
  engine::Ref<engine::Toggle> toggleLob;
  engine::Ref<engine::Button> buttonThrow;
  engine::Ref<engine::Toggle> toggle2DAim;
  engine::Ref<engine::Button> buttonReward;
  engine::Ref<engine::Toggle> toggleMuteMusic;
  engine::Ref<engine::Button> buttonExit;
  engine::Ref<engine::Button> buttonSkipIntro;
  engine::Ref<engine::Button> buttonRestart;
  engine::Ref<engine::Button> buttonPause;
  engine::Ref<DropDownControl> dropDownPause;
  // Each side's colour on the HUD, beside its name; tinted, as the balls-left icons are, with the
  // colour of that side's balls.
  engine::Ref<engine::Image> colourMe;
  engine::Ref<engine::Image> colourEnemy;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void CaptureHomePositions();
  void SubscribeToReferee();
  void UnsubscribeFromReferee();
  // Sets the cancel flag of the running slides and makes a new one for the slides to come.
  void RenewCancel();
  void SlideCameraWindow(const engine::Rect& viewport);
  void SlideToPlayLayout();
  void SlideToSpectatorLayout();
  void SlideNamePanelsToTheMiddle();
  void AnnounceScoreSoon();
  void ShowThrowKindAndPerkToggles(bool visible);
  // The progress text and fill of one side; false when a part is missing (logged).
  bool ShowProgressText(const engine::Slider& slider, int score);
  bool ShowProgressFill(const engine::Slider& slider, int score);

  glm::vec3 panelMePosition_{0.0f};
  glm::vec3 panelEnemyPosition_{0.0f};
  glm::vec3 panelBallsMePosition_{0.0f};
  glm::vec3 panelBallsEnemyPosition_{0.0f};
  glm::vec3 panelScoreCurrentMePosition_{0.0f};
  glm::vec3 panelScoreCurrentEnemyPosition_{0.0f};
  glm::vec3 playButtonsPosition_{0.0f};
  glm::vec3 panelPerksPosition_{0.0f};

  // The referee is kept across scene loads and may outlive or (at shutdown) predate this HUD's
  // end: the connections are dropped by hand, only while the referee is still there.
  engine::Ref<Referee> referee_;
  engine::Signal<>::Connection refreshScoreConnection_ = 0;
  engine::Signal<>::Connection refreshBallsLeftConnection_ = 0;

  static inline std::optional<bool> shown_;
  static inline std::string nameMe_;
  static inline std::string nameEnemy_;
  static inline std::shared_ptr<engine::Movement::CancelEvent> cancel_;
};

}  // namespace bocce
