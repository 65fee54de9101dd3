#pragma once

#include "services/SceneNames.h"

namespace engine {
class Runtime;
}

namespace bocce {

class StoreSceneUI;

// Builds "StoreScene", hands the controller "StoreSceneUI" (with its Purchaser) a reference to
// every object it uses, and then calls its Built(). The objects it names:
//
// - the stage "Stage": the floor "StoreFloor", the steps "StageStep" under the back rows, three
//   stepped rows of bags "BallsBag1" to "BallsBag22" (catalogue order), each with "BagBody",
//   "BagRim", its flap "BagFlap" on "BagFlapHinge" (opened by the clip "Default Take"), its balls
//   "Playball" (one in front, three in "BallsInside") and a collider for taps; the markers
//   "BallsBagShowPosition" and "BallsBagPurchasePosition" and the counter "Counter"; the light
//   "Sun";
// - the camera "StoreCamera" (tagged "MainCamera") with the animator states "Look", "ShowBalls"
//   and "Purchase", and its controller;
// - on the canvas "Canvas": the plates "BallStorePlate" under "Plates" (one per bag, made by the
//   bag from the template, each with "ShowBall", "Price", "Image"/"Check" and "HandPoint");
//   "ButtonExit" (the main menu); "PanelTools" with "Outline", "ButtonEarnCoins" (its
//   "TimeBackground" with "TextTime"), "BuyCoinsOutline" and "ButtonBuyCoins"; the pack list
//   "ListProducts" of "ItemProduct" items (each "ProductTitle", "ProductPrice"); "PanelPoints";
//   "ButtonBack", "ButtonCheckout", "ButtonPurchase"; the detail panel "ItemBallLookAndFeel"
//   with "TextName", the ten sliders named after their fields ("SliderTossAimAccuracy" ...) with
//   their labels ("LabelTossAimAccuracy" ...), "LabelPerks" and the five counts
//   ("TextTossAimFocusCount" ...) with theirs; the invoice "ItemInvoice" with "Caption",
//   "LabelBalance", "TextBalance", "LabelPrice" and "TextPrice"; the tutorial's pieces (see
//   TutorialBuilder::BuildStore); "PanelLoading" and the question box "PanelMessage";
// - the sounds' "AudioManager".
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
