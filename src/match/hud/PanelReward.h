#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace bocce {

// The in-match reward's question: what the reward holds, and either "watch an advertisement
// for it?" (yes / no) or "collected" (ok). The panel is the component's own object: shown is
// active. Each button plays the click, hides the panel and answers: yes true, no and ok false.
class PanelReward : public engine::Component {
 public:
  void Show(int coinsCount, int focusCount, int steadyAimCount, int backSpinCount, bool offerAds,
            std::function<void(bool)> closed);
  void Hide();
  bool IsShown() const;

  engine::Ref<engine::Text> caption, textCoins, textFocus, textSteadyAim, textBackSpin;
  engine::Ref<engine::Button> buttonYes, buttonNo, buttonOk;

 private:
  void ConnectButtons();
  void Answer(bool yes);

  std::function<void(bool)> closed_;
  bool connected_ = false;
};

}  // namespace bocce
