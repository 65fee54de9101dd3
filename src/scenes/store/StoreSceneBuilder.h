#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class StoreSceneUI;

// Builds "StoreScene" and names every object the controller, the bags and the players' scripts
// look for:
//
// - the stage "Stage": three stepped rows of bags "BallsBag1" to "BallsBag22" (catalogue order),
//   each with its body, its flap "BagFlapHinge" (opened by the clip "Default Take"), its balls
//   "Playball" (one in front, three inside) and a collider for taps; the markers
//   "BallsBagShowPosition" and "BallsBagPurchasePosition" (on the counter "Counter");
// - the camera "StoreCamera" (tagged "MainCamera") with the animator states "Look", "ShowBalls"
//   and "Purchase", and its controller;
// - on the canvas "Canvas": the plates "BallStorePlate" under "Plates" (one per bag, each with
//   "Price", "Image"/"Check", "ShowBall", "HandPoint"); "ButtonExit"; "PanelTools" with
//   "ButtonEarnCoins" and "ButtonBuyCoins"; the pack list "ListProducts" of "ItemProduct" items
//   (each "ProductTitle", "ProductPrice"); "PanelPoints"; "ButtonBack", "ButtonCheckout",
//   "ButtonPurchase"; the detail panel "ItemBallLookAndFeel" with "TextName", the ten sliders named
//   after their fields ("SliderTossAimAccuracy" ...) and the five counts ("TextTossAimFocusCount"
//   ...); the invoice "ItemInvoice" with "TextBalance" and "TextPrice"; "PanelLoading" and the
//   question box "PanelMessage".
class StoreSceneBuilder {
 public:
  static constexpr const char* kName = SceneNames::kStore;
  static constexpr const char* kCanvasName = "Canvas";
  static constexpr const char* kPlateTemplate = "BallStorePlate";
  static constexpr const char* kProductTemplate = "ItemProduct";
  static constexpr const char* kCameraName = "StoreCamera";

  StoreSceneBuilder() = delete;

  static void Register(engine::Runtime& runtime);
  static StoreSceneUI& Build(engine::Runtime& runtime);
};

}  // namespace bocce
