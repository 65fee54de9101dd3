/*
 * Copies a ball set's name, display values and perk counts into the widgets of the store's detail
 * panel. SetCharacteristics is the way in; the two Show overloads are picked by the type of the
 * reference, slider or text, and skip a widget that is not there.
 */
#include "scenes/store/ItemBallLookAndFeel.h"

#include <string>

#include "economy/BallCharacteristics.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace bocce {
namespace {

void Show(const engine::Ref<engine::Slider>& slider, float value) {
  // Set without notifying, so that filling in a value does not count as the player moving the
  // slider.
  if (engine::Slider* s = slider.Get())
    s->SetValueWithoutNotify(value);
}

void Show(const engine::Ref<engine::Text>& text, int count) {
  // A count of 3 shows as "x3".
  if (engine::Text* t = text.Get())
    t->SetText("x" + std::to_string(count));
}

}  // namespace

void ItemBallLookAndFeel::SetCharacteristics(const BallCharacteristics* characteristics) {
  characteristics_ = characteristics;
  // A null set is remembered but leaves the widgets as they were.
  if (!characteristics_)
    return;
  const BallCharacteristics& c = *characteristics_;
  if (engine::Text* t = text.Get())
    t->SetText(c.Text());
  Show(sliderTossAimAccuracy, c.TossAimAccuracyProcentual());
  Show(sliderFocusTossAimAccuracy, c.FocusTossAimAccuracyProcentual());
  Show(sliderLobAimAccuracy, c.LobAimAccuracyProcentual());
  Show(sliderFocusLobAimAccuracy, c.FocusLobAimAccuracyProcentual());
  Show(sliderTossAimSpeed, c.TossAimSpeedProcentual());
  Show(sliderSteadyTossAimSpeed, c.SteadyTossAimSpeedProcentual());
  Show(sliderLobAimSpeed, c.LobAimSpeedProcentual());
  Show(sliderSteadyLobAimSpeed, c.SteadyLobAimSpeedProcentual());
  Show(sliderBackSpinDrag, c.BackSpinDragProcentual());
  Show(sliderBounciness, c.BouncinessProcentual());
  Show(textTossAimFocusCount, c.FocusTossAimCount());
  Show(textTossAimSteadAimCount, c.SteadyTossAimCount());
  Show(textLobAimFocusCount, c.FocusLobAimCount());
  Show(textLobAimSteadyAimCount, c.SteadyLobAimCount());
  Show(textBackSpinCount, c.BackSpinCount());
}

}  // namespace bocce
