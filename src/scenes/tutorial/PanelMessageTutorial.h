#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace bocce {

class PanelMessage;

// One step's message of the tutorial: a caption, a text, "Next" and "Skip". Next hides the panel
// and runs the step's continuation; Skip asks on the scene's question box whether to leave the
// tutorial, and either ends it (back to the main menu, nothing recorded in the profile) or shows
// this panel again. The panel is the component's own object: shown is active.
class PanelMessageTutorial : public engine::Component {
 public:
  // Set by the builder.
  engine::Ref<engine::Button> buttonNext;
  engine::Ref<engine::Button> buttonSkip;
  engine::Ref<PanelMessage> panelMessage;
  engine::Ref<engine::Text> caption;
  engine::Ref<engine::Text> text;

  void Show(std::function<void()> closed);
  void Hide();
  bool IsShown() const;

  void Start() override;

 private:
  // Idempotent: a panel built hidden starts only when first shown.
  void ConnectButtons();
  void OnNext();
  void OnSkip();

  std::function<void()> closed_;
  bool connected_ = false;
};

}  // namespace bocce
