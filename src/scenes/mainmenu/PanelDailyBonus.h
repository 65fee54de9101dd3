#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace bocce {

// The daily bonus: "<label>: <coins>" and an ok button. The panel is the component's own object:
// shown is active. Paying is the caller's, in `closed`.
class PanelDailyBonus : public engine::Component {
 public:
  // Set by the builder.
  engine::Ref<engine::Text> textCoins;
  engine::Ref<engine::Button> buttonOk;

  // Shows the coins and plays the coins sound; `closed` runs once, when ok is pressed.
  void Show(int coins, std::function<void()> closed);
  void Hide();
  bool IsShown() const;

 private:
  void OnOk();

  std::function<void()> closed_;
  bool connected_ = false;
};

}  // namespace bocce
