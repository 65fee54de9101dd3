#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "scenes/shared/SceneController.h"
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
// view back, and from the stage back to the main menu; the main-menu button leaves at once, ending
// a tutorial. Only the controls of the current view are shown; the checkout is pressable only for
// a set not owned, the purchase only when the coins suffice, so Purchase itself checks nothing.
class StoreSceneUI : public SceneController {
 public:
  using State = CameraStoreStateController::State;

  // Set by the builder.
  engine::Ref<CameraStoreStateController> camera;
  // Every bag of the stage, in catalogue order; each makes its own plate when it starts.
  std::vector<engine::Ref<BallsBag>> ballsBags;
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
  // Goes back to `state`: the stage (the bag back in its row) or the shown bag.
  void GoBackTo(State state);
  void ExitToMainMenu();
  void EnableControls(State state);

 protected:
  void OnShown() override;
  // One view back; from the stage, out to the main menu.
  void OnBack() override;

 private:
  State CurrentView() const;
  void ChangeCamera(State state);
  void ReportItemClick(const char* status);

  glm::vec3 ballsBagPosition_{0.0f};
};

}  // namespace bocce
