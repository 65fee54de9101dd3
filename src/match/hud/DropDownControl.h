#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace bocce {

// A button that opens and closes a panel with a bounce: the panel grows from its scale to full
// size in 0.2 s, dips to 95 % and comes back (0.1 s each), and shrinks to nothing in 0.2 s before
// it is deactivated. With hideOnClickBy, pressing anywhere but on the panel or the button closes
// an open panel; a press on the button toggles it through the button's click.
//
// The tweens run on this component, so it must sit on an object that stays active while the
// panel opens and closes (not on the panel itself). Tweens are not cancelled: a close started
// during an opening competes with it, and the opening may leave the closed panel at full scale,
// which is why ChangeState first zeroes the scale of an inactive panel.
class DropDownControl : public engine::Component {
 public:
  // Set by whoever builds the scene, before the control starts; both buttons are optional.
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::RectTransform> dropDown;
  bool hideOnClickBy = false;

  // Closes an open panel, opens a closed one.
  void ChangeState();
  // Opens the panel unless it is open already.
  void Show();
  // Closes the panel unless it is closed already.
  void Hide();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Open();
  void Close();
  bool PressedOutside() const;
  void ConnectClick(const engine::Ref<engine::Button>& source, engine::Signal<>::Connection& connection);
  static void DisconnectClick(const engine::Ref<engine::Button>& source,
                              engine::Signal<>::Connection& connection);

  // Dropped by hand in OnDestroy, and only from buttons that still exist.
  engine::Signal<>::Connection buttonConnection_ = 0;
  engine::Signal<>::Connection buttonCloseConnection_ = 0;
};

}  // namespace bocce
