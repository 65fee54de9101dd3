#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace bocce {

// The main menu's store button. Its badge (when it has one) shows, wiggling for 1.2 s and hidden
// for 1 s in turn, while a rewarded advertisement can be shown. A click opens "StoreScene", with
// the coin packs at once when showProducts is set. The button is the component's own object.
class ButtonStore : public engine::Component {
 public:
  // The badge's swing either way of the button's own angle, and the time of one swing.
  static constexpr float kSwingDegrees = 30.0f;
  static constexpr float kSwingSeconds = 0.2f;
  static constexpr float kHiddenSeconds = 1.0f;

  // Set by the builder; the badge may be absent.
  engine::Ref<engine::Image> notifyImage;
  bool showProducts = false;

  void Start() override;

 private:
  engine::Routine BlinkImage();
  void OnClick();
};

}  // namespace bocce
