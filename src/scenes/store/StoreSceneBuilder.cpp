/*
 * Builds the store scene from code. Register gives the runtime two templates and the scene's build
 * function; Build makes the canvas, the StoreSceneUI, the camera, the stage of bags and the
 * panels, and ties their references and clicks to that StoreSceneUI. A bag holds just the name of
 * its plate's template and makes the plate when it starts, so the templates have to be registered
 * by then. Objects on the canvas are made from back to front, and ui.Built() comes last, when the
 * references are set.
 */
#include "scenes/store/StoreSceneBuilder.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "economy/Purchaser.h"
#include "engine/camera/Animator.h"
#include "engine/camera/TransformClip.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGenerator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ChangeVisibleState.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardBack.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/hud/MatchPanelsBuilder.h"
#include "match/hud/PanelMessage.h"
#include "match/hud/PanelPoints.h"
#include "scenes/shared/ButtonEarnCoins.h"
#include "scenes/shared/SceneWidgets.h"
#include "scenes/store/BallStorePlate.h"
#include "scenes/store/BallsBag.h"
#include "scenes/store/ButtonBuyCoins.h"
#include "scenes/store/CameraStoreStateController.h"
#include "scenes/store/ItemBallLookAndFeel.h"
#include "scenes/store/ItemProduct.h"
#include "scenes/store/ListProducts.h"
#include "scenes/store/PanelPointsPlacement.h"
#include "scenes/store/StoreSceneUI.h"
#include "scenes/tutorial/HandPoint.h"
#include "scenes/tutorial/TutorialBuilder.h"
#include "scenes/tutorial/TutorialSceneUI.h"
#include "services/ClickEvent.h"

namespace bocce {
namespace {

using engine::SceneObject;
using engine::TextAnchor;
using engine::UiBuilder;
using Keys = Localization::Keys;
using W = SceneWidgets;
using Box = W::Box;
using State = CameraStoreStateController::State;

// The stage, in metres: three rows of 8, 7 and 7 bags, each row a step higher and further back,
// so that the camera's first view sees every bag and every plate.
constexpr int kRowSizes[] = {8, 7, 7};
constexpr float kBagSpacing = 0.62f;
constexpr float kRowDepth = 0.75f;
constexpr float kStepHeight = 0.32f;
constexpr float kBagRadius = 0.13f;
constexpr float kBagHeight = 0.24f;
constexpr float kBallRadius = 0.055f;
// How long the bag's flap and the camera take between their poses.
constexpr float kOpenSeconds = 0.5f;
constexpr float kCameraSeconds = 0.8f;

// Where a chosen bag is shown: 1.9 in front of the first row and well above the floor, on the line
// that kShowBalls looks along.
const glm::vec3 kShowPosition{0.0f, 0.95f, 1.9f};
const glm::vec3 kCounterPosition{-2.7f, 0.0f, 1.5f};
// The counter's top is at 0.8 and a bag's origin is its middle, 0.12 above its bottom, so a bag
// placed here has its bottom at 0.83, just clear of the wood.
const glm::vec3 kPurchasePosition{-2.7f, 0.95f, 1.5f};

// The camera looks towards -z, so the screen's right is the world's -x: the bags run from +x to -x
// to read left to right in catalogue order, and the shown bag sits at +x of the camera's aim.
struct Pose {
  glm::vec3 position;
  glm::vec3 lookAt;
};
// The camera's views: the whole stage; the shown bag on the left with room for the detail panel
// on the right; the counter with room for the invoice.
const Pose kLook{{0.0f, 1.75f, 3.45f}, {0.0f, 0.4f, -0.65f}};
// Camera and target share one x, so the view stays square to the stage. Aiming at x -0.42 leaves a
// bag at x 0 that far towards +x, which is left of the middle.
const Pose kShowBalls{{-0.42f, 1.25f, 2.95f}, {-0.42f, 0.92f, 1.9f}};
// The same trick at the counter: the bag at x -2.7 is 0.4 to the left of an aim at -3.1.
const Pose kPurchase{{-3.1f, 1.3f, 2.6f}, {-3.1f, 0.95f, 1.5f}};

// Makes a dull material in one colour. The handle is shared, so a later change to the material
// shows on each mesh that uses it.
engine::MaterialHandle Lit(const std::string& name, const engine::Color& color) {
  auto m = std::make_shared<engine::Material>(name);
  m->SetColor("_Color", color);
  m->SetFloat("_Glossiness", 0.15f);
  m->SetFloat("_Specular", 0.05f);
  return m;
}

// Creates an object with one mesh. The position is relative to the parent, unlike the world
// positions that BuildBag and BuildStage set with SetPosition.
SceneObject& Shape(engine::Runtime& rt, SceneObject* parent, const std::string& name,
                   const engine::MeshHandle& mesh, const engine::MaterialHandle& material,
                   const glm::vec3& position) {
  SceneObject& o = rt.CreateObject(name, parent);
  o.SetLocalPosition(position);
  o.AddComponent<engine::MeshRenderer>(mesh, material);
  return o;
}

// Turns a view into a rotation whose local +z points at the target. The two points must differ, or
// there is nothing to normalize, and the direction must not be straight up or down, where the up
// vector gives no sideways axis. The left-handed form is what puts the screen's right at -x for a
// look along -z.
glm::quat Facing(const Pose& pose) {
  return glm::quatLookAtLH(glm::normalize(pose.lookAt - pose.position), {0.0f, 1.0f, 0.0f});
}

// A camera clip from one view to another.
std::shared_ptr<engine::TransformClip> CameraClip(const std::string& name, const Pose& from, const Pose& to) {
  auto clip = std::make_shared<engine::TransformClip>(name);
  // Position and rotation have their keys at the same two times, so the camera stops moving and
  // turning together.
  clip->Track().AddPosition(0.0f, from.position).AddPosition(kCameraSeconds, to.position);
  clip->Track().AddRotation(0.0f, Facing(from)).AddRotation(kCameraSeconds, Facing(to));
  return clip;
}

CameraStoreStateController& BuildCamera(engine::Runtime& rt) {
  SceneObject& eye = rt.CreateObject(StoreSceneBuilder::kCameraName);
  eye.SetTag(ClickEvent::kMainCameraTag);
  // The camera stands at the Look view from the moment it is built, before a clip has moved it.
  eye.SetPosition(kLook.position);
  eye.SetRotation(Facing(kLook));
  engine::Camera& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(50.0f);
  camera.SetNearClipPlane(0.05f);
  // The floor reaches 15 from the stage's origin, and even its far corners are about 24 from this
  // view, well inside the far plane.
  camera.SetFarClipPlane(60.0f);
  camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera.SetBackgroundColor({0.12f, 0.2f, 0.16f, 1.0f});
  engine::Animator& animator = eye.AddComponent<engine::Animator>();
  // Each view is entered from the one before it; going back starts from there too.
  animator.AddState(CameraStoreStateController::Name(State::Look), CameraClip("Look", kShowBalls, kLook));
  // States are registered under the names that Name() returns, because ChangeState and CameraState
  // find them by the same call. A name typed differently here would make the view unreachable.
  animator.AddState(CameraStoreStateController::Name(State::ShowBalls),
                    CameraClip("ShowBalls", kLook, kShowBalls));
  animator.AddState(CameraStoreStateController::Name(State::Purchase),
                    CameraClip("Purchase", kShowBalls, kPurchase));
  animator.SetDefaultState(CameraStoreStateController::Name(State::Look));
  CameraStoreStateController& controller = eye.AddComponent<CameraStoreStateController>();
  controller.animator = engine::Ref<engine::Animator>(animator);
  return controller;
}

// The flap swings back on its hinge and the balls inside rise to the rim.
std::shared_ptr<engine::TransformClip> BagClip() {
  auto clip = std::make_shared<engine::TransformClip>(BallsBag::kClip);
  // Tracks find their objects by name, so these names must match the children made in BuildBag. At
  // 90 degrees the flap would stand upright on its hinge; 115 leans it a further 25 degrees back,
  // away from the balls.
  clip->Track("BagFlapHinge")
      .AddEulerAngles(0.0f, {0.0f, 0.0f, 0.0f})
      .AddEulerAngles(kOpenSeconds, {-115.0f, 0.0f, 0.0f});
  // The first key equals the position BuildBag gives BallsInside. If they differed, the balls
  // would jump as the clip began.
  clip->Track("BallsInside")
      .AddPosition(0.0f, {0.0f, -0.07f, 0.0f})
      .AddPosition(kOpenSeconds, {0.0f, 0.0f, 0.0f});
  return clip;
}

// Builds one bag around its middle, at a world position. The number counts from 1: it goes into
// the object's name and, less one, selects the ball set.
BallsBag& BuildBag(engine::Runtime& rt, SceneObject& stage, int number, const glm::vec3& position,
                   const engine::Ref<SceneObject>& plates,
                   const std::shared_ptr<engine::TransformClip>& clip) {
  // These materials and meshes are made on the first call and shared by the bags, also when the
  // scene is built again. Recolouring one of them for a single bag would recolour them all.
  static const auto cloth = Lit("BagCloth", {0.55f, 0.38f, 0.22f, 1.0f});
  static const auto rim = Lit("BagRim", {0.36f, 0.24f, 0.13f, 1.0f});
  static const auto body = engine::MeshGenerator::Cylinder(kBagRadius, kBagHeight, 20);
  static const auto flap = engine::MeshGenerator::Cylinder(kBagRadius + 0.01f, 0.02f, 20);
  static const auto ring = engine::MeshGenerator::Torus(kBagRadius, 0.015f, 24, 8);
  static const auto ball = engine::MeshGenerator::Sphere(kBallRadius, 24, 16);
  SceneObject& bag = rt.CreateObject("BallsBag" + std::to_string(number), &stage);
  bag.SetPosition(position);
  Shape(rt, &bag, "BagBody", body, cloth, {0.0f, 0.0f, 0.0f});
  Shape(rt, &bag, "BagRim", ring, rim, {0.0f, 0.5f * kBagHeight, 0.0f});
  // The hinge at the back edge of the rim; the flap lies over the opening when closed.
  SceneObject& hinge = rt.CreateObject("BagFlapHinge", &bag);
  // The rim is at 0.12 and the flap is 0.02 thick, so raising the hinge by 0.01 rests the flap on
  // the rim. The hinge sits at z -0.13 and the flap is shifted by +0.13 from it, which centres the
  // flap over the bag while it still turns about its back edge.
  hinge.SetLocalPosition({0.0f, 0.5f * kBagHeight + 0.01f, -kBagRadius});
  Shape(rt, &hinge, "BagFlap", flap, rim, {0.0f, 0.0f, kBagRadius});
  SceneObject& inside = rt.CreateObject("BallsInside", &bag);
  inside.SetLocalPosition({0.0f, -0.07f, 0.0f});
  // Each ball gets a material of its own: the bag paints it with its set.
  auto ballMaterial = [] { return std::make_shared<engine::Material>("Playball"); };
  // Height of the two front balls when the bag is open: 0.12 - 0.055 + 0.02 = 0.085, so their tops
  // reach 0.14, a little above the rim. Closed, the whole group is 0.07 lower and the tops are at
  // 0.07, under the flap.
  const float top = 0.5f * kBagHeight - kBallRadius + 0.02f;
  // The first three balls hang under BallsInside and move with the clip. The fourth hangs on the
  // bag itself and stays put; its height of 0.055 - 0.12 = -0.065 rests it on the surface the bag
  // stands on.
  const SceneObject* balls[] = {
      &Shape(rt, &inside, BallsBag::kBallName, ball, ballMaterial(), {-0.055f, top, 0.03f}),
      &Shape(rt, &inside, BallsBag::kBallName, ball, ballMaterial(), {0.055f, top, 0.03f}),
      &Shape(rt, &inside, BallsBag::kBallName, ball, ballMaterial(), {0.0f, top + 0.01f, -0.06f}),
      // One ball in front of the bag, so that a closed bag shows its set too.
      &Shape(rt, &bag, BallsBag::kBallName, ball, ballMaterial(),
             {0.11f, kBallRadius - 0.5f * kBagHeight, kBagRadius + 0.07f}),
  };
  engine::BoxCollider& collider = bag.AddComponent<engine::BoxCollider>();
  // The box that receives taps is somewhat larger than the body: 0.32 wide, 0.32 high and 0.42
  // deep. Bags are 0.62 apart and rows 0.75, so the boxes of neighbours in their places do not
  // overlap.
  collider.SetSize({2.0f * kBagRadius + 0.06f, kBagHeight + 0.08f, 2.0f * kBagRadius + 0.16f});
  engine::Animator& animator = bag.AddComponent<engine::Animator>();
  // The clip is shared between bags, but each has its own animator, so one can open while the
  // others stay closed.
  animator.AddState(BallsBag::kClip, clip);
  BallsBag& component = bag.AddComponent<BallsBag>();
  // Bag 1 takes set 0 and bag 22 takes set 21. A bag whose index is past the end of the catalogue
  // logs a warning when it starts and stays without paint and plate.
  component.characteristicsIndex = number - 1;
  // The plate is made under the canvas's Plates object and not under the bag, because it is a
  // piece of screen UI that follows a point in the world.
  component.parent = plates;
  component.plateTemplate = StoreSceneBuilder::kPlateTemplate;
  component.animation = engine::Ref<engine::Animator>(animator);
  for (const SceneObject* shown : balls)
    component.balls.emplace_back(shown->GetComponent<engine::MeshRenderer>());
  return component;
}

// Lays out the floor, the steps, the bags and the counter, and records the bags and the two places
// a chosen bag can move to in the StoreSceneUI. The bags receive their plates' parent from here,
// so that object must exist before this call.
void BuildStage(engine::Runtime& rt, StoreSceneUI& ui, const engine::Ref<SceneObject>& plates) {
  SceneObject& stage = rt.CreateObject("Stage");
  const auto wood = Lit("StageWood", {0.42f, 0.3f, 0.2f, 1.0f});
  const auto floor = Lit("StoreFloor", {0.2f, 0.3f, 0.24f, 1.0f});
  // The floor lies 0.01 below zero, so it does not share a plane with the undersides of the steps,
  // the counter and the front bags, which would flicker.
  Shape(rt, &stage, "StoreFloor", engine::MeshGenerator::Plane(30.0f, 30.0f), floor, {0.0f, -0.01f, 0.0f});
  const auto clip = BagClip();
  int number = 0;
  // The row count has to match the number of entries in kRowSizes.
  for (int row = 0; row < 3; ++row) {
    const float top = kStepHeight * static_cast<float>(row);
    const float z = -kRowDepth * static_cast<float>(row);
    // The step under the row, from the floor to the row's top.
    if (row > 0) {
      // The step is as high as its row and centred at half that height: row 1 is 0.32 high around
      // y 0.16. Its depth equals the distance between rows, so the steps meet without a gap, row 1
      // from z -0.375 to -1.125 and row 2 from there to -1.875.
      Shape(rt, &stage, "StageStep", engine::MeshGenerator::Box({5.6f, top, kRowDepth}), wood,
            {0.0f, 0.5f * top, z});
    }
    const int count = kRowSizes[row];
    for (int i = 0; i < count; ++i) {
      // Centres the row and runs from +x to -x. For 8 bags the first is at 3.5 * 0.62 + 0.12 =
      // 2.29 and the last at -2.17 + 0.12 = -2.05. The extra 0.12 is about half of the 0.23 by
      // which a plate hangs to the other side, so bags and plates together look centred.
      const float x = (0.5f * static_cast<float>(count - 1) - static_cast<float>(i)) * kBagSpacing + 0.12f;
      // The number runs on across the rows, so the second row begins with bag 9 and the third with
      // bag 16. Half the bag's height is added because its origin is its middle.
      BallsBag& bag = BuildBag(rt, stage, ++number, {x, top + 0.5f * kBagHeight, z}, plates, clip);
      ui.ballsBags.emplace_back(bag);
      // The handler keeps a Ref and tests it at the tap, so a tap after the bag is gone does
      // nothing. A captured reference to the bag could dangle.
      const engine::Ref<BallsBag> tapped(bag);
      bag.Owner().AddComponent<ClickEvent>().OnClick().Connect(&ui, [tapped](StoreSceneUI& store) {
        if (tapped)
          store.ShowBallsBag(tapped.Get());
      });
    }
  }
  SceneObject& show = rt.CreateObject("BallsBagShowPosition", &stage);
  show.SetPosition(kShowPosition);
  // The box is 0.8 high and centred 0.4 above the counter's position, so it stands at height 0.
  Shape(rt, &stage, "Counter", engine::MeshGenerator::Box({1.2f, 0.8f, 0.6f}), wood,
        kCounterPosition + glm::vec3(0.0f, 0.4f, 0.0f));
  SceneObject& purchase = rt.CreateObject("BallsBagPurchasePosition", &stage);
  purchase.SetPosition(kPurchasePosition);
  ui.ballsBagShowPosition = engine::Ref<SceneObject>(show);
  ui.ballsBagPurchasePosition = engine::Ref<SceneObject>(purchase);

  SceneObject& sun = rt.CreateObject("Sun");
  // The light falls downwards and towards -z, the way the camera looks, so it reaches the sides of
  // the bags that the player sees.
  sun.LookAt(sun.Position() + glm::vec3(0.3f, -1.0f, -0.5f));
  auto& light = sun.AddComponent<engine::DirectionalLight>();
  light.SetIntensity(1.1f);
}

// The plate: a card with the set's ball and its price (the card tinted white when the coins
// suffice and grey when they do not), a check mark in place of the price once owned, and the
// tutorial's hand.
void RegisterPlate(engine::Runtime& rt) {
  // The function runs once for each plate a bag makes, so the parts below belong to that plate
  // alone. BallStorePlate is added near the end, when the parts it refers to exist.
  rt.TemplateRegistry().Register(StoreSceneBuilder::kPlateTemplate, [](SceneObject& root) {
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({100.0f, 36.0f});
    rect.SetPivot({0.5f, 0.5f});
    engine::Image& background = root.AddComponent<engine::Image>();
    // A radius of 18 is half the card's height of 36, which makes the ends fully round. In the
    // same way a radius of 15 turns the 30 by 30 swatch into a circle.
    background.SetRounded(18.0f, 2);
    // The plate's parts ignore pointer hits, so a plate drawn over a bag does not swallow the tap
    // meant for it.
    background.SetRaycastTarget(false);
    // The set's ball: a round swatch of its colour with a soft shadow, at the card's left.
    engine::Image& dot =
        UiBuilder::CreateCard(root, "ShowBall", Box::At({0.0f, 0.5f}, {7.0f, 0.0f}, {30.0f, 30.0f}),
                              {1.0f, 1.0f, 1.0f, 1.0f}, 15.0f, 1);
    dot.SetRaycastTarget(false);
    // Near-black: it reads on the grey card of a set the coins do not reach.
    engine::Text& price = UiBuilder::CreateText(
        root, "Price", Box{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {14.0f, 0.0f}, {-36.0f, 0.0f}}, "", 20,
        TextAnchor::MiddleCenter, Srgb(0x140D09));
    // The price's box is 36 narrower than the card and shifted 14 to the right: on a card 100 wide
    // it spans 32 to 96, leaving the left end to the swatch.
    price.SetFont(GameTheme::Get().DisplayFont());
    price.SetRaycastTarget(false);
    engine::Image& image = UiBuilder::CreatePanel(
        root, "Image", Box{{0.3f, 0.0f}, {0.3f, 1.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {1.0f, 1.0f, 1.0f, 0.0f});
    image.SetRaycastTarget(false);
    engine::Text& check =
        UiBuilder::CreateText(image.Owner(), "Check", Box::Fill(), GameIcons::Utf8(GameIcons::Icon::Yes), 24,
                              TextAnchor::MiddleCenter, GameTheme::Get().success.fill);
    check.SetFont(GameTheme::Get().IconFont());
    check.SetRaycastTarget(false);
    // The check mark starts hidden, so a new plate does not pass for an owned set before its first
    // refresh.
    check.Owner().SetActive(false);
    HandPoint& hand = TutorialBuilder::AddHandPoint(root, {36.0f, 48.0f}, {0.5f, 0.1f});
    BallStorePlate& plate = root.AddComponent<BallStorePlate>();
    plate.background = engine::Ref<engine::Image>(background);
    plate.image = engine::Ref<engine::Image>(image);
    plate.check = engine::Ref<SceneObject>(check.Owner());
    plate.text = engine::Ref<engine::Text>(price);
    plate.showBall = engine::Ref<engine::Image>(dot);
    plate.handPoint = engine::Ref<SceneObject>(hand.Owner());
  });
}

void RegisterProductItem(engine::Runtime& rt) {
  rt.TemplateRegistry().Register(StoreSceneBuilder::kProductTemplate, [](SceneObject& root) {
    auto& rect = root.AddComponent<engine::RectTransform>();
    // The list takes the width of its items from this template, so a change here also changes how
    // many packs fit in the row.
    rect.SetSizeDelta({170.0f, 150.0f});
    engine::Image& background = root.AddComponent<engine::Image>();
    background.SetColor({0.98f, 0.86f, 0.3f, 1.0f});
    engine::Button& button = root.AddComponent<engine::Button>();
    // The title hangs 12 below the top and is 70 high; the price stands 12 above the bottom and is
    // 44 high. On a card 150 high that leaves 12 between them.
    engine::Text& title = UiBuilder::CreateText(
        root, "ProductTitle", Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -12.0f}, {-12.0f, 70.0f}},
        "", 24, TextAnchor::MiddleCenter, W::kInk);
    // Neither text takes pointer hits, so the whole card works as the button on the root.
    title.SetRaycastTarget(false);
    engine::Text& price = UiBuilder::CreateText(
        root, "ProductPrice", Box{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 12.0f}, {-12.0f, 44.0f}},
        "", 28, TextAnchor::MiddleCenter, W::kInk);
    price.SetRaycastTarget(false);
    ItemProduct& item = root.AddComponent<ItemProduct>();
    item.text = engine::Ref<engine::Text>(title);
    item.textPrice = engine::Ref<engine::Text>(price);
    item.background = engine::Ref<engine::Image>(background);
    item.button = engine::Ref<engine::Button>(button);
  });
}

// A slider's label: the throw it is about (when given) and the quality, in the player's language.
std::string Label(std::optional<Keys> kind, const std::string& kindFallback, Keys key,
                  const std::string& fallback) {
  // With a kind the result reads like "Toss: Aim accuracy"; without one it is the quality alone,
  // and the kind's fallback goes unused.
  const std::string quality = W::Localized(key, fallback);
  return kind ? W::Localized(*kind, kindFallback) + ": " + quality : quality;
}

engine::Slider& Row(SceneObject& panel, const std::string& slider, const std::string& label, int row) {
  // Rows are 36 apart, counted from the panel's top: row 0 is centred at -90 and row 9 at -414.
  // The last label ends at -431, and on a panel 560 high the perk legend begins at -432, so an
  // eleventh row would run into it.
  const float y = -90.0f - 36.0f * static_cast<float>(row);
  // Dropping the first 6 letters turns "SliderBounciness" into "LabelBounciness". A name must
  // therefore begin with "Slider", and one shorter than 6 letters would throw.
  UiBuilder::CreateText(panel, "Label" + slider.substr(6),
                        Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {24.0f, y}, {262.0f, 34.0f}}, label, 18,
                        TextAnchor::MiddleLeft, W::kInk);
  engine::Slider& s = UiBuilder::CreateSlider(
      panel, slider, Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {284.0f, y}, {210.0f, 22.0f}}, 0.0f,
      100.0f);
  // The slider serves as a bar that shows a value, so the player must not be able to drag it.
  s.SetInteractable(false);
  return s;
}

engine::Text& Count(SceneObject& panel, const std::string& name, const std::string& label, int index) {
  // Columns are 92 wide and 96 apart: index 0 begins at 24 and index 4 at 408, ending at 500 on a
  // panel 520 wide. There is no room for a sixth.
  const float x = 24.0f + 96.0f * static_cast<float>(index);
  // Here 4 letters are dropped, so "TextBackSpinCount" gives "LabelBackSpinCount". The label
  // stands above the number, at 50 against 16 from the bottom.
  UiBuilder::CreateText(panel, "Label" + name.substr(4),
                        Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {x, 50.0f}, {92.0f, 44.0f}}, label, 14,
                        TextAnchor::UpperCenter, W::kInk);
  return UiBuilder::CreateText(panel, name,
                               Box{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {x, 16.0f}, {92.0f, 36.0f}},
                               "x0", 26, TextAnchor::MiddleCenter, W::kInk);
}

// A box between the row of buttons at the top (16 + 88) and the one at the bottom (52 + 88): it
// shrinks rather than reach under them.
void KeepClearOfTheButtonRows(SceneObject& frame) {
  // A frame without this component is left as it is. With a touch size of 88 the margins come to
  // 148 at the bottom and 112 at the top, the last 8 of each being a gap to the buttons.
  if (auto* fit = frame.GetComponent<engine::FitInParent>()) {
    fit->marginMin.y = 52.0f + W::kTouch + 8.0f;
    fit->marginMax.y = 16.0f + W::kTouch + 8.0f;
  }
}

// Builds the detail panel's widgets on the inner panel but puts the component on the frame, so its
// owner is the object to show or hide.
ItemBallLookAndFeel& BuildDetails(SceneObject& root) {
  SceneObject& panel = W::FramedBox(root, "ItemBallLookAndFeel", {330.0f, 18.0f}, {520.0f, 560.0f});
  // The frame is the panel's parent: the controller shows and hides the whole of it.
  SceneObject& frame = *panel.Parent();
  KeepClearOfTheButtonRows(frame);
  ItemBallLookAndFeel& item = frame.AddComponent<ItemBallLookAndFeel>();
  item.text = engine::Ref<engine::Text>(UiBuilder::CreateText(panel, "TextName",
                                                              W::AtTop({0.0f, -14.0f}, {480.0f, 56.0f}), "",
                                                              40, TextAnchor::MiddleCenter, W::kInk));
  item.text->SetFont(GameTheme::Get().DisplayFont());
  using R = engine::Ref<engine::Slider>;
  const std::optional<Keys> toss = Keys::StoreScene_BallLookAndFeel_Toss;
  const std::optional<Keys> lob = Keys::StoreScene_BallLookAndFeel_Lob;
  // Picks the fallback word that belongs to the kind. For the two rows without a kind it passes
  // "Lob", which Label then ignores.
  auto L = [&](const std::optional<Keys>& kind, Keys key, const std::string& fallback) {
    return Label(kind, kind == toss ? "Toss" : "Lob", key, fallback);
  };
  // The last argument is the row on the panel: 0 to 3 for the toss, 4 to 7 for the lob, 8 and 9
  // for the rest. Two sliders with the same number would lie on top of each other.
  item.sliderTossAimAccuracy =
      R(Row(panel, "SliderTossAimAccuracy",
            L(toss, Keys::StoreScene_BallLookAndFeel_AimAccuracy, "Aim accuracy"), 0));
  item.sliderFocusTossAimAccuracy =
      R(Row(panel, "SliderFocusTossAimAccuracy",
            L(toss, Keys::StoreScene_BallLookAndFeel_FocusedAimAccuracy, "Accuracy with focus aim"), 1));
  item.sliderTossAimSpeed =
      R(Row(panel, "SliderTossAimSpeed", L(toss, Keys::StoreScene_BallLookAndFeel_AimSpeed, "Aim speed"), 2));
  item.sliderSteadyTossAimSpeed =
      R(Row(panel, "SliderSteadyTossAimSpeed",
            L(toss, Keys::StoreScene_BallLookAndFeel_SteadAimSpeed, "Speed with steady aim"), 3));
  item.sliderLobAimAccuracy = R(Row(panel, "SliderLobAimAccuracy",
                                    L(lob, Keys::StoreScene_BallLookAndFeel_AimAccuracy, "Aim accuracy"), 4));
  item.sliderFocusLobAimAccuracy =
      R(Row(panel, "SliderFocusLobAimAccuracy",
            L(lob, Keys::StoreScene_BallLookAndFeel_FocusedAimAccuracy, "Accuracy with focus aim"), 5));
  item.sliderLobAimSpeed =
      R(Row(panel, "SliderLobAimSpeed", L(lob, Keys::StoreScene_BallLookAndFeel_AimSpeed, "Aim speed"), 6));
  item.sliderSteadyLobAimSpeed =
      R(Row(panel, "SliderSteadyLobAimSpeed",
            L(lob, Keys::StoreScene_BallLookAndFeel_SteadAimSpeed, "Speed with steady aim"), 7));
  item.sliderBackSpinDrag =
      R(Row(panel, "SliderBackSpinDrag",
            L(std::nullopt, Keys::StoreScene_BallLookAndFeel_LobThrowBackSpin, "Backspin on a lob"), 8));
  item.sliderBounciness =
      R(Row(panel, "SliderBounciness",
            L(std::nullopt, Keys::StoreScene_BallLookAndFeel_Bounciness, "Bounciness"), 9));
  W::LocalizedText(panel, "LabelPerks",
                   Box{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 98.0f}, {-40.0f, 30.0f}},
                   Keys::StoreScene_BallLookAndFeel_PerksLegend, "Perk uses per match", 20);
  using T = engine::Ref<engine::Text>;
  // These words are looked up once and joined into two-line labels, such as "Toss" above "Focus
  // aim".
  const std::string tossWord = W::Localized(Keys::StoreScene_BallLookAndFeel_Toss, "Toss");
  const std::string lobWord = W::Localized(Keys::StoreScene_BallLookAndFeel_Lob, "Lob");
  const std::string focus = W::Localized(Keys::PanelMessageTutorial_Caption_TryPerkFocus, "Focus aim");
  const std::string steady = W::Localized(Keys::PanelMessageTutorial_Caption_TryPerkSteady, "Steady aim");
  const std::string backSpin = W::Localized(Keys::StoreScene_BallLookAndFeel_BackSpin, "Backspin");
  // The last argument is the column. The toss perks take 0 and 1 and the lob perks 2 to 4.
  item.textTossAimFocusCount = T(Count(panel, "TextTossAimFocusCount", tossWord + "\n" + focus, 0));
  item.textTossAimSteadAimCount = T(Count(panel, "TextTossAimSteadAimCount", tossWord + "\n" + steady, 1));
  item.textLobAimFocusCount = T(Count(panel, "TextLobAimFocusCount", lobWord + "\n" + focus, 2));
  item.textLobAimSteadyAimCount = T(Count(panel, "TextLobAimSteadyAimCount", lobWord + "\n" + steady, 3));
  item.textBackSpinCount = T(Count(panel, "TextBackSpinCount", lobWord + "\n" + backSpin, 4));
  return item;
}

// Builds the invoice and stores its two number texts in the StoreSceneUI. It returns the frame
// around the box, because hiding the inner box alone would leave the frame on screen.
SceneObject& BuildInvoice(SceneObject& root, StoreSceneUI& ui) {
  SceneObject& box = W::FramedBox(root, "ItemInvoice", {300.0f, 20.0f}, {460.0f, 300.0f});
  KeepClearOfTheButtonRows(*box.Parent());
  W::LocalizedText(box, "Caption", W::AtTop({0.0f, -16.0f}, {420.0f, 56.0f}),
                   Keys::StoreScene_Invoice_Caption, "Invoice", 38);
  W::LocalizedText(box, "LabelBalance",
                   Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -100.0f}, {240.0f, 50.0f}},
                   Keys::StoreScene_Invoice_Balance, "Your balance", 26, TextAnchor::MiddleLeft);
  W::LocalizedText(box, "LabelPrice",
                   Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -170.0f}, {240.0f, 50.0f}},
                   Keys::StoreScene_Invoice_Price, "Price", 26, TextAnchor::MiddleLeft);
  // Both numbers are anchored and pivoted at the right edge, level with their labels at -100 and
  // -170, and their right alignment lets longer amounts grow towards the label.
  ui.textBalance = engine::Ref<engine::Text>(UiBuilder::CreateText(
      box, "TextBalance", Box{{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -100.0f}, {150.0f, 50.0f}},
      "0", 30, TextAnchor::MiddleRight, W::kInk));
  ui.textPrice = engine::Ref<engine::Text>(UiBuilder::CreateText(
      box, "TextPrice", Box{{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -170.0f}, {150.0f, 50.0f}},
      "0", 30, TextAnchor::MiddleRight, W::kInk));
  return *box.Parent();
}

// "Buy coins" and the pack list it opens and closes below the tools.
void BuildCoins(SceneObject& root, SceneObject& tools) {
  const Box box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {260.0f, 0.0f}, {220.0f, W::kTouch}};
  // The box is pivoted at its left edge, so moving it 6 left and making it 12 larger leaves a
  // border of 6 on both sides; vertically the pivot is the middle and the growth alone is enough.
  // It is created before the button and so lies behind it.
  engine::Image& outline = UiBuilder::CreatePanel(
      tools, "BuyCoinsOutline",
      Box{box.anchorMin, box.anchorMax, box.pivot, box.position - glm::vec2(6.0f, 0.0f), box.size + 12.0f},
      GameTheme::Get().accent.fill);
  // The corner radius grows by the same 6 as the border.
  outline.SetRounded(GameTheme::Get().radiusMedium + 6.0f, 0);
  outline.SetRaycastTarget(false);
  engine::Button& buy = W::IconButton(tools, "ButtonBuyCoins", box, Keys::StoreScene_BuyCoins, "Buy coins",
                                      GameIcons::Icon::Coins, 26);
  ButtonBuyCoins& buyCoins = buy.Owner().AddComponent<ButtonBuyCoins>();
  buyCoins.outline = engine::Ref<engine::Image>(outline);
  buyCoins.button = engine::Ref<engine::Button>(buy);
  // The row is 1190 wide, the width of seven items of 170. It begins 100 below the top, under the
  // tools.
  engine::RectTransform& list =
      UiBuilder::CreateRect(root, "ListProducts", W::AtTop({0.0f, -100.0f}, {1190.0f, 0.0f}));
  ListProducts& products = list.Owner().AddComponent<ListProducts>();
  products.itemTemplate = StoreSceneBuilder::kProductTemplate;
  products.buttonBuyCoins = engine::Ref<engine::Button>(buy);
  list.Owner().SetActive(false);
  // The click handler tests this Ref, so a click after the list is destroyed has no effect.
  const engine::Ref<SceneObject> listObject(list.Owner());
  // Each click flips the list between shown and hidden. ListProducts closes the list by clicking
  // this same button, and ButtonBuyCoins opens it that way at the start, so this toggle has to
  // stay the one place that changes it.
  buy.OnClick().Connect([listObject] {
    if (listObject)
      listObject->SetActive(!listObject->ActiveSelf());
  });
}

}  // namespace

// Has to run before the store is loaded: the scene is found by its name, and bags and the pack
// list ask for their templates by name once they start.
void StoreSceneBuilder::Register(engine::Runtime& runtime) {
  RegisterPlate(runtime);
  RegisterProductItem(runtime);
  runtime.Scenes().Register(kName, [](engine::Runtime& rt) { Build(rt); });
}

// Creates the StoreSceneUI early, since the camera, the bags and the buttons are stored in it or
// connected to it as they are made. The rest follows in drawing order, and links between panels
// are made once both ends exist.
StoreSceneUI& StoreSceneBuilder::Build(engine::Runtime& runtime) {
  SceneObject& root = W::SceneCanvas(runtime, kCanvasName, false);
  StoreSceneUI& ui = runtime.CreateObject("StoreSceneUI").AddComponent<StoreSceneUI>();
  ui.Owner().AddComponent<Purchaser>();

  // The plates are the first thing placed on the canvas, so buttons and panels made later cover
  // them.
  SceneObject& plates = UiBuilder::CreateRect(root, "Plates", Box::Fill()).Owner();
  ui.camera = engine::Ref<CameraStoreStateController>(BuildCamera(runtime));
  BuildStage(runtime, ui, engine::Ref<SceneObject>(plates));

  engine::Button& exit =
      W::IconButton(root, "ButtonExit", Box::At({0.0f, 1.0f}, {16.0f, -16.0f}, {220.0f, W::kTouch}),
                    Keys::String_MainMenu, "Main menu", GameIcons::Icon::Back, 26);
  W::MakeSecondary(exit);
  exit.Owner().AddComponent<engine::KeyboardBack>();
  exit.OnClick().Connect(&ui, &StoreSceneUI::ExitToMainMenu);
  // The exit button spans 16 to 236, so the tools begin 20 to its right. BuildCoins places its
  // button relative to this object.
  SceneObject& tools =
      UiBuilder::CreateRect(
          root, "PanelTools",
          Box{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {256.0f, -16.0f}, {520.0f, W::kTouch}})
          .Owner();
  ButtonEarnCoins& earn = W::BuildEarnCoins(tools, {0.0f, 0.0f});
  BuildCoins(root, tools);
  ui.panelPoints = engine::Ref<PanelPoints>(W::BuildPanelPoints(root));
  auto& pointsPlacement = ui.panelPoints->Owner().AddComponent<PanelPointsPlacement>();
  pointsPlacement.panel = ui.panelPoints->Owner().GetComponent<engine::RectTransform>();
  // The lookup relies on the name given in BuildCoins. If the button is not found, rowEnd stays
  // empty and PanelPointsPlacement leaves the panel where it was built.
  if (engine::SceneObject* buy = tools.FindChild("ButtonBuyCoins"))
    pointsPlacement.rowEnd = buy->GetComponent<engine::RectTransform>();

  engine::Button& back =
      W::IconButton(root, "ButtonBack", Box::At({0.0f, 0.0f}, {126.0f, 52.0f}, {220.0f, W::kTouch}),
                    Keys::String_Back, "Back", GameIcons::Icon::Back, 30);
  W::MakeSecondary(back);
  back.Owner().AddComponent<engine::KeyboardBack>();
  back.OnClick().Connect(&ui, &StoreSceneUI::Back);
  engine::Button& checkout =
      W::IconButton(root, "ButtonCheckout", Box::At({1.0f, 0.0f}, {-146.0f, 52.0f}, {260.0f, W::kTouch}),
                    Keys::StoreScene_Checkout, "Checkout", GameIcons::Icon::Cart, 30);
  checkout.OnClick().Connect(&ui, &StoreSceneUI::Checkout);
  // Purchase has exactly the same box as Checkout and is made after it, so with both active it
  // would cover Checkout.
  engine::Button& purchase =
      W::IconButton(root, "ButtonPurchase", Box::At({1.0f, 0.0f}, {-146.0f, 52.0f}, {260.0f, W::kTouch}),
                    Keys::StoreScene_Purchase, "Purchase", GameIcons::Icon::Yes, 30);
  if (auto* face = purchase.Owner().GetComponent<engine::Image>())
    face->SetColor(GameTheme::Get().success.fill);
  purchase.OnClick().Connect(&ui, &StoreSceneUI::Purchase);
  ui.buttonBack = engine::Ref<engine::Button>(back);
  ui.buttonCheckout = engine::Ref<engine::Button>(checkout);
  ui.buttonPurchase = engine::Ref<engine::Button>(purchase);
  // The two panels are made after the buttons and would cover them where they overlap, hence the
  // margins set in KeepClearOfTheButtonRows.
  ui.itemBallLookAndFeel = engine::Ref<ItemBallLookAndFeel>(BuildDetails(root));
  ui.itemInvoice = engine::Ref<SceneObject>(BuildInvoice(root, ui));

  // The tutorial's panels over the store, under the loading cover and the question box.
  TutorialSceneUI* tutorial = &TutorialBuilder::BuildStore(runtime, root, ui, earn, exit);
  // The cover fills the canvas and is switched off at once, so the store does not open behind it.
  SceneObject& loading = UiBuilder::CreateRect(root, "PanelLoading", Box::Fill()).Owner();
  loading.SetActive(false);
  loading.AddComponent<engine::Image>().SetColor(W::kBackdrop);
  UiBuilder::CreateText(loading, "Text", Box::Fill(), "...", 64, TextAnchor::MiddleCenter, W::kLightInk);
  // The earn button was made with the tools, before these panels existed, so it receives them
  // here.
  earn.panelPoints = ui.panelPoints;
  earn.panelLoading = engine::Ref<SceneObject>(loading);
  // Made after the loading cover, so a question stays readable above it.
  PanelMessage& question = MatchPanelsBuilder::BuildPanelMessage(root);
  earn.panelMessage = engine::Ref<PanelMessage>(question);
  // The question box has to lie over the tutorial's panels and is therefore made later, which is
  // why the tutorial gets it in a separate step.
  if (tutorial)
    TutorialBuilder::SetQuestionBox(*tutorial, question);

  W::AddSounds(runtime);
  // Tells the StoreSceneUI that its parts are in place. A reference assigned after this call would
  // still be empty while Built() runs.
  ui.Built();
  return ui;
}

}  // namespace bocce
