#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "scenes/store/CameraStoreStateController.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

class BallsBag;
class ItemBallLookAndFeel;
class PanelPoints;

// The store: the 22 sets as bags on a stage. Tapping a bag brings it forward and opens it with
// its detail panel (ShowBalls); the checkout takes it to the counter with the invoice (Purchase),
// where the purchase spends the coins and the stage comes back (Look). The back button goes one
// view back. Only the controls of the current view are shown; the checkout is pressable only for
// a set not owned, the purchase only when the coins suffice, so Purchase itself checks nothing.
class StoreSceneUI : public engine::Component {
 public:
  using State = CameraStoreStateController::State;

  // Set by the builder.
  engine::Ref<PanelPoints> panelPoints;
  engine::Ref<engine::SceneObject> ballsBagShowPosition;
  engine::Ref<engine::SceneObject> ballsBagPurchasePosition;
  engine::Ref<engine::Button> buttonBack;
  engine::Ref<engine::Button> buttonCheckout;
  engine::Ref<engine::Button> buttonPurchase;
  engine::Ref<ItemBallLookAndFeel> itemBallLookAndFeel;
  engine::Ref<engine::SceneObject> itemInvoice;
  engine::Ref<engine::Text> textBalance;
  engine::Ref<engine::Text> textPrice;

  // The bag being looked at or bought; null in Look, and for a bag of an earlier visit.
  static BallsBag* BallsBagSelected();

  void ShowBallsBag(BallsBag* ballsBag);
  void Checkout();
  void Purchase();
  void Back(State state);
  void Back();
  void ExitToMainMenu();
  void EnableControls(State state);

  void Start() override;

 private:
  void ChangeCamera(State state);
  void ReportItemClick(const char* status);

  glm::vec3 ballsBagPosition_{0.0f};
};

}  // namespace bocce
