#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace bocce {

class BallCharacteristics;

// The store's detail panel of the shown set: its name, ten sliders of its handling (display
// values of 30 to 100) and its five perk counts as "x{0}".
class ItemBallLookAndFeel : public engine::Component {
 public:
  // Set by the builder.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Slider> sliderTossAimAccuracy;
  engine::Ref<engine::Slider> sliderFocusTossAimAccuracy;
  engine::Ref<engine::Slider> sliderLobAimAccuracy;
  engine::Ref<engine::Slider> sliderFocusLobAimAccuracy;
  engine::Ref<engine::Slider> sliderTossAimSpeed;
  engine::Ref<engine::Slider> sliderSteadyTossAimSpeed;
  engine::Ref<engine::Slider> sliderLobAimSpeed;
  engine::Ref<engine::Slider> sliderSteadyLobAimSpeed;
  engine::Ref<engine::Slider> sliderBackSpinDrag;
  engine::Ref<engine::Slider> sliderBounciness;
  engine::Ref<engine::Text> textTossAimFocusCount;
  engine::Ref<engine::Text> textTossAimSteadAimCount;
  engine::Ref<engine::Text> textLobAimFocusCount;
  engine::Ref<engine::Text> textLobAimSteadyAimCount;
  engine::Ref<engine::Text> textBackSpinCount;

  const BallCharacteristics* Characteristics() const { return characteristics_; }
  void SetCharacteristics(const BallCharacteristics* characteristics);

 private:
  const BallCharacteristics* characteristics_ = nullptr;
};

}  // namespace bocce
