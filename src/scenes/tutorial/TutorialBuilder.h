#pragma once

#include <glm/vec2.hpp>

namespace engine {
class Button;
class Runtime;
class SceneObject;
}  // namespace engine

namespace bocce {

class ButtonEarnCoins;
class HUD;
class HandPoint;
class PanelMessage;
class PanelMessageTutorial;
class StoreSceneUI;
class TutorialSceneUI;

// Builds the tutorial's pieces in its two scenes and hands the script (TutorialSceneUI) a
// reference to each, with the part it runs; the script finds none of them by name:
//
// - on the scene's canvas, "TutorialObjects" with the step panels of the scene's part, hidden,
//   each "PanelMessage<Step>" (a component PanelMessageTutorial) with its frame's "Box" holding
//   "TutorialCaption", "TutorialText", "ButtonTutorialSkip" and "ButtonTutorialNext", its texts
//   bound to the step's keys;
// - in the match, "TutorialObjectsRaycastIgnored" on the canvas with the aiming hand
//   "HandPointAim", and a hand "HandPoint" below each HUD control a step points at (the 2D aim,
//   the focus and steady aims, the backspin, the toss and the lob toggles, the throw button);
// - in the store, a hand "HandPoint" below the checkout, the purchase and the earn-coins buttons
//   (the plates' hands are the store's, from AddHandPoint);
// - in the match, the green highlights "LittleBallLegalBounds" and "BallLegalBounds" on the
//   court, hidden;
// - the script itself, on the object "TutorialSceneUI".
//
// Panels sit on the left half of the screen, clear of the play buttons at the bottom right and of
// the store's tools at the top; build them after the rest of the canvas and before the question
// box, which must cover them when it asks whether to skip (SetQuestionBox, once it is built).
class TutorialBuilder {
 public:
  // Canvas units at the 1280x720 reference: the panel's inner box, and the text area in it.
  static constexpr glm::vec2 kPanelSize{700.0f, 420.0f};
  static constexpr glm::vec2 kTextSize{640.0f, 230.0f};
  static constexpr int kCaptionFont = 34;
  static constexpr int kTextFont = 24;

  TutorialBuilder() = delete;

  static TutorialSceneUI& BuildMatch(engine::Runtime& runtime, engine::SceneObject& canvasObject, HUD& hud);
  static TutorialSceneUI& BuildStore(engine::Runtime& runtime, engine::SceneObject& canvasObject,
                                     StoreSceneUI& store, ButtonEarnCoins& earnCoins,
                                     engine::Button& buttonMainMenu);
  // Gives every step panel of the script the scene's question box (built after them).
  static void SetQuestionBox(TutorialSceneUI& tutorial, PanelMessage& panelMessage);
  // One step panel, hidden, under `parent`.
  static PanelMessageTutorial& BuildPanel(engine::SceneObject& parent, int step);
  // A hidden hand "HandPoint" whose fingertip rests on `at` of `control` (fractions of its
  // rectangle): by default right of the middle and a little low, where it leaves the label
  // readable and, on the bottom row of the play buttons, stays on the screen.
  static HandPoint& AddHandPoint(engine::SceneObject& control, glm::vec2 size = {44.0f, 58.0f},
                                 glm::vec2 at = {0.72f, 0.4f});
};

}  // namespace bocce
