#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace bocce {

// The game's modal question box: a caption, a text and one of three button layouts. Pressing a
// shown button plays the click, hides the panel and then reports the button through the
// callback given to Show. The panel is the component's own object: shown is active.
class PanelMessage : public engine::Component {
 public:
  enum class Type { Ok = 0, YesNo = 1, YesNoLater = 2 };
  enum class ButtonType { Yes = 0, No = 1, Ok = 2, Later = 3 };

  // "Yes", "No", "Ok" or "Later".
  static std::string_view ButtonTypeName(ButtonType button);

  // Yes and No for YesNo and YesNoLater, Later only for YesNoLater, Ok only for Ok; the shown
  // buttons are centred in a row. A panel already shown takes the new texts, buttons and
  // callback: the earlier question's callback is never called.
  void Show(std::string caption, std::string text, Type type, std::function<void(ButtonType)> closed = {});
  void Hide();
  bool IsShown() const;

  engine::Ref<engine::Text> caption, content;
  engine::Ref<engine::Button> buttonYes, buttonNo, buttonOk, buttonLater;

  void Start() override;

 private:
  struct ButtonSlot {
    engine::Button* button;
    ButtonType type;
  };
  std::vector<ButtonSlot> Buttons() const;
  // Idempotent: the fields may be set after the component wakes, and a panel that starts hidden
  // does not start before it is first shown.
  void ConnectButtons();
  void OnButton(ButtonType type);
  void ArrangeShownButtons();

  std::function<void(ButtonType)> closed_;
  std::vector<const engine::Button*> connected_;
};

}  // namespace bocce
