#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
}

namespace bocce {

// The tutorial's pointing hand: an image that points at a control, still or clicking, or that
// wanders about the middle of the screen to show a drag. The hand is the component's own object:
// shown is active. It never takes a tap: the control under it stays pressable.
class HandPoint : public engine::Component {
 public:
  // The pictures drawn by the build (tools/assetgen/make_hand_pictures.py).
  static constexpr const char* kHandNormal = "Textures/Tutorial/HandNormal";
  static constexpr const char* kHandPressed = "Textures/Tutorial/HandPressed";
  // One click: shown 0.2 s, pressed 0.1 s, released 0.2 s, then 0.5 s (hidden when asked).
  static constexpr double kBeforePress = 0.2;
  static constexpr double kPressed = 0.1;
  static constexpr double kAfterPress = 0.2;
  static constexpr double kBetweenClicks = 0.5;
  // The aiming hand moves to a new point every half second, within this many screen pixels of
  // the screen's centre.
  static constexpr float kAimRadiusPixels = 100.0f;
  static constexpr float kAimMovesPerSecond = 2.0f;

  // Set by the builder.
  engine::Ref<engine::Image> image;
  engine::Sprite handNormal{kHandNormal};
  engine::Sprite handPressed{kHandPressed};

  // Shows the hand, still, pressed or not.
  void Show(bool pressed);
  // Shows the hand with the normal picture and starts clicking after `delay` seconds.
  void ShowClicking(float delay, bool hideBetween);
  // Shows the hand pressed and starts it wandering.
  void ShowAiming();
  // Hides the hand and stops its animation.
  void Hide();

  bool IsShown() const;
  // What the hand is doing; an animation asked for while the control above it is hidden starts
  // when it shows.
  enum class Animation { None, Clicking, Aiming };
  Animation CurrentAnimation() const { return animation_; }

  void OnEnable() override;
  // Whether the pressed picture shows (and the hand is visible at all).
  bool ShowsPressed() const;

 private:
  void StopAnimation();
  void SetPicture(bool pressed);
  engine::Routine Clicking(float delay, bool hideBetween);
  engine::Routine Aiming();
  // Screen pixels of the hand's anchor, and back; the hand's parent fills the screen.
  glm::vec2 ScreenPosition() const;
  void SetScreenPosition(glm::vec2 screen);

  void StartAnimation();

  engine::RoutineHandle animationRoutine_;
  Animation animation_ = Animation::None;
  float clickDelay_ = 0.0f;
  bool hideBetween_ = false;
  // The image's colour while a click animation may have made it see-through.
  std::optional<engine::Color> shownColor_;
  bool pressed_ = false;
};

}  // namespace bocce
