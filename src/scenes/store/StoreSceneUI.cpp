/*
 * Walks the player between the stage, one opened bag and the counter, and spends the coins at the
 * end. A transition places the bag, tells the camera its new state and then switches the controls,
 * which are judged from the selected bag. The selection lives in one static handle, so showing,
 * checkout, purchase and going back work on the same bag without passing it along. The current
 * view is not stored here: the back button reads it from the camera controller, so a transition
 * has to inform the camera too.
 */
#include "scenes/store/StoreSceneUI.h"

#include <string>

#include "economy/BallCharacteristics.h"
#include "economy/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/hud/PanelPoints.h"
#include "scenes/store/BallStorePlate.h"
#include "scenes/store/BallsBag.h"
#include "scenes/store/ItemBallLookAndFeel.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

// A function-local static, made on first use and shared by the whole program, which is what lets
// the static BallsBagSelected answer without a controller. It outlives the scene, so OnShown has
// to clear it.
engine::Ref<BallsBag>& Selected() {
  static engine::Ref<BallsBag> selected;
  return selected;
}

void Show(const engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get())
    b->Owner().SetActive(shown);
}

// Without a bag or a marker nothing moves, and the bag stays where it stands.
void Move(BallsBag* bag, const engine::Ref<engine::SceneObject>& marker) {
  if (bag && marker)
    bag->Owner().SetPosition(marker->Position());
}

}  // namespace

BallsBag* StoreSceneUI::BallsBagSelected() {
  return Selected().Get();
}

void StoreSceneUI::OnShown() {
  // A bag left selected by an earlier visit is gone with its scene; the handle reads null.
  Selected() = engine::Ref<BallsBag>();
  engine::Analytics::Service().Send({"store_opened", {{"store_type", "soft"}}});
  EnableControls(State::Look);
}

void StoreSceneUI::ShowBallsBag(BallsBag* ballsBag) {
  // A second bag is refused while one is selected; otherwise ballsBagPosition_ would be
  // overwritten and the first bag could not return to its row.
  if (BallsBagSelected() || !ballsBag || !ballsBag->GetBallCharacteristics())
    return;
  Selected() = engine::Ref<BallsBag>(ballsBag);
  // Read before the move below, since GoBackTo puts the bag back at this position.
  ballsBagPosition_ = ballsBag->Owner().Position();
  Move(ballsBag, ballsBagShowPosition);
  ballsBag->Open(true);
  const BallCharacteristics& set = *ballsBag->GetBallCharacteristics();
  if (ItemBallLookAndFeel* item = itemBallLookAndFeel.Get())
    item->SetCharacteristics(&set);
  // The invoice's balance and price are filled in already here; Checkout just makes the invoice
  // visible.
  if (engine::Text* t = textBalance.Get())
    t->SetText(std::to_string(Settings::Data().GetCoins()));
  if (engine::Text* t = textPrice.Get())
    t->SetText(std::to_string(set.PriceCoins()));
  ChangeCamera(State::ShowBalls);
  ReportItemClick("Show balls");
  EnableControls(State::ShowBalls);
}

void StoreSceneUI::Checkout() {
  BallsBag* bag = BallsBagSelected();
  if (!bag)
    return;
  Move(bag, ballsBagPurchasePosition);
  bag->Close(true);
  ChangeCamera(State::Purchase);
  ReportItemClick("Checkout");
  EnableControls(State::Purchase);
}

void StoreSceneUI::Purchase() {
  BallsBag* bag = BallsBagSelected();
  if (!bag || !bag->GetBallCharacteristics())
    return;
  const std::string id = bag->GetBallCharacteristics()->Id();
  Settings::SaveData& data = Settings::Data();
  // The points get 0 and the coins the negated price: a set costing 500 passes -500. The
  // sufficiency of the coins was decided earlier, when EnableControls set up the purchase button.
  data.AddPointsCoins(0, -bag->GetBallCharacteristics()->PriceCoins());
  data.AddBallInfo(id);
  Settings::Save(true);
  // The set's unlocked state is refreshed after the ball is recorded and before the plates are, so
  // that they redraw from the new state.
  if (BallCharacteristics* set = BallCharacteristics::Find(id))
    set->RefreshUnlocked();
  for (const engine::Ref<BallsBag>& each : ballsBags) {
    if (BallStorePlate* plate = each ? each->Plate() : nullptr)
      plate->Refresh();
  }
  if (PanelPoints* points = panelPoints.Get())
    points->Refresh();
  // Has to come before GoBackTo, which clears the selection that the report takes its set from.
  ReportItemClick("Purchase");
  GoBackTo(State::Look);
}

void StoreSceneUI::GoBackTo(State state) {
  BallsBag* bag = BallsBagSelected();
  if (state == State::Look) {
    if (bag) {
      bag->Owner().SetPosition(ballsBagPosition_);
      bag->Close(false);
    }
    // Cleared even when no bag was selected; from here on ShowBallsBag accepts a tap again.
    Selected() = engine::Ref<BallsBag>();
  } else if (state == State::ShowBalls) {
    Move(bag, ballsBagShowPosition);
    if (bag)
      bag->Open(true);
  }
  ChangeCamera(state);
  EnableControls(state);
}

StoreSceneUI::State StoreSceneUI::CurrentView() const {
  const CameraStoreStateController* eye = camera.Get();
  // Without a camera the view counts as the stage, so the back button still leads out to the main
  // menu.
  return eye ? eye->CameraState() : State::Look;
}

void StoreSceneUI::OnBack() {
  switch (CurrentView()) {
    case State::ShowBalls:
      GoBackTo(State::Look);
      break;
    case State::Purchase:
      GoBackTo(State::ShowBalls);
      break;
    case State::Look:
      ExitToMainMenu();
      break;
  }
}

void StoreSceneUI::ExitToMainMenu() {
  if (GameManager* gm = GameManager::Instance())
    gm->StopTutorial();
  BackToMainMenu();
}

void StoreSceneUI::EnableControls(State state) {
  const BallsBag* bag = BallsBagSelected();
  const BallCharacteristics* set = bag ? bag->GetBallCharacteristics() : nullptr;
  Show(buttonBack, state != State::Look);
  Show(buttonCheckout, state == State::ShowBalls);
  Show(buttonPurchase, state == State::Purchase);
  if (ItemBallLookAndFeel* item = itemBallLookAndFeel.Get())
    item->Owner().SetActive(state == State::ShowBalls);
  if (engine::SceneObject* invoice = itemInvoice.Get())
    invoice->SetActive(state == State::Purchase);
  if (state == State::ShowBalls) {
    // Whether the button can be pressed is worked out once, on entering the view, from the
    // selected set; with no set it stays disabled.
    if (engine::Button* b = buttonCheckout.Get())
      b->SetInteractable(set && !set->Unlocked());
  }
  if (state == State::Purchase) {
    // An exact match is enough: with a price of 500, a balance of 500 enables the button and 499
    // does not.
    if (engine::Button* b = buttonPurchase.Get())
      b->SetInteractable(set && Settings::Data().GetCoins() >= set->PriceCoins());
  }
}

void StoreSceneUI::ChangeCamera(State state) {
  if (CameraStoreStateController* eye = camera.Get())
    eye->ChangeState(state);
}

void StoreSceneUI::ReportItemClick(const char* status) {
  const BallsBag* bag = BallsBagSelected();
  const BallCharacteristics* set = bag ? bag->GetBallCharacteristics() : nullptr;
  if (!set)
    return;
  engine::Analytics::Service().Send(
      {"store_item_click", {{"item_id", set->Id()}, {"item_name", set->Text()}, {"Status", status}}});
}

}  // namespace bocce
