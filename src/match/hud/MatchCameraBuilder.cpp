#include "match/hud/MatchCameraBuilder.h"

#include <glm/vec3.hpp>
#include <string>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraStateDriver.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Rect.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "match/hud/CameraPlayStateController.h"

namespace bocce {
namespace {

using engine::BlendCurve;
using engine::CameraBlend;
using engine::CameraStateDriver;
using engine::TargetGroup;
using engine::VirtualCamera;
using State = CameraPlayStateController::State;

// Where the real cameras stand before the state machine first drives them: behind the throwing
// spot, looking down the court.
constexpr glm::vec3 kOpeningPosition{0.0f, 2.3f, 11.8f};
constexpr glm::vec3 kOpeningLookAt{0.0f, 0.0f, -8.75f};
constexpr float kFieldOfView = MatchCameraBuilder::kFieldOfView;
constexpr float kWindowFieldOfView = 50.0f;
constexpr float kNearClip = 0.05f;
constexpr float kFarClip = 300.0f;
// Landscape phone screen (1280x720), and the window's 0.3 x 0.7 of it.
constexpr float kScreenAspect = 1280.0f / 720.0f;
constexpr float kWindowAspect = (0.3f * 1280.0f) / (0.7f * 720.0f);
// The window starts wholly outside the screen beyond its top-right corner; the HUD slides it in
// for the aiming layout.
constexpr engine::Rect kWindowOffScreen{1.0f, 1.0f, 0.3f, 0.7f};
constexpr float kWindowDepth = 1.0f;
constexpr const char* kWindowState = "Window";
// The window's distance before the first aiming view sets it: that of a toss.
constexpr float kWindowStartDistance = 4.0f;

// The aim camera maps finger positions to the court and draws nothing: straight above the
// throwing spot, looking down with the far end of the court at the top of its picture, so that
// a finger moving up the screen moves the aim away from the thrower and one moving sideways moves
// it the way the court runs across the main camera's picture. At the 3 m depth the aiming reads
// finger positions at, its 90-degree view spans 6 m of court over the screen's height.
constexpr glm::vec3 kAimCameraPosition{0.0f, 3.0f, 6.7f};
constexpr float kAimFieldOfView = 90.0f;

std::string Name(State state) {
  return std::string(CameraPlayStateController::StateName(state));
}

struct Framing {
  glm::vec3 offset;  // direction (and, without fitting, distance) from the target to the camera
  bool fit;
  float fill;
  float minDistance;
  float maxDistance;
  float positionDamping;  // game seconds
  float rotationDamping;
};

// The chase keeps its distance as a fixed offset, chosen for a 60-degree view; at kFieldOfView it
// stands back by tan(30) / tan(22.5) = 1.394 so that the ball and the court ahead fill the picture
// as they did. The fitted framings need no such factor: the fit already stands back (a 2 m group
// at 45 degrees is fitted from 6.4 m instead of 4.8 m), and their old distance limits keep the
// cameras inside the hall and the bar.
constexpr float kStandBack = 1.394f;
constexpr glm::vec3 Back(float x, float y, float z) {
  return {x * kStandBack, y * kStandBack, z * kStandBack};
}

// Behind the thrower and a little above: the group is the ball in hand with 2 m of room, so the
// fit puts the camera about 6 m back, and the court ahead fills the upper part of the picture.
constexpr Framing kThrowFraming{{0.0f, 1.0f, 2.6f}, true, 0.8f, 4.5f, 8.0f, 0.5f, 0.3f};
// 2.4 m (at 60 degrees; 3.3 m now) behind and above the thrown ball, lagging a little so that its speed
// reads.
constexpr Framing kThrowTossFraming{Back(0.0f, 0.9f, 2.2f),    false, 0.8f, 0.0f,
                                    VirtualCamera::kUnlimited, 0.4f,  0.2f};
// High above the target area from the thrower's side, looking down on the little ball and the
// balls around it; never closer than 4 m so that the court around them stays in view.
constexpr Framing kSpectateFraming{{0.0f, 1.5f, 1.0f}, true, 0.6f, 4.0f, 12.0f, 0.8f, 0.5f};
// Low beside and behind the lob, close to the ball it is about to hit. Damping is in game time,
// which runs at a quarter here, so it is kept short.
constexpr Framing kSlowMotionHitFraming{{0.9f, 0.35f, 1.1f}, true, 0.5f, 0.8f, 3.0f, 0.15f, 0.1f};
// Nearly straight down on the spectator group, slightly from the thrower's side so that the far
// end of the court is at the top of the window. The distance is set by the throw type.
constexpr Framing kWindowFraming{{0.0f, 1.0f, 0.35f},  true, 0.8f, kWindowStartDistance,
                                 kWindowStartDistance, 0.3f, 0.2f};

engine::Camera& AddRealCamera(engine::SceneObject& object, float fieldOfView) {
  object.SetPosition(kOpeningPosition);
  object.LookAt(kOpeningLookAt);
  auto& camera = object.AddComponent<engine::Camera>();
  camera.SetFieldOfView(fieldOfView);
  camera.SetNearClipPlane(kNearClip);
  camera.SetFarClipPlane(kFarClip);
  return camera;
}

TargetGroup& AddGroup(engine::Runtime& runtime, engine::SceneObject& root, const char* name) {
  return runtime.CreateObject(name, &root).AddComponent<TargetGroup>();
}

VirtualCamera& AddVirtualCamera(engine::Runtime& runtime, engine::SceneObject& root, const std::string& name,
                                const Framing& framing, float fieldOfView, float aspect) {
  engine::SceneObject& object = runtime.CreateObject(name, &root);
  object.SetPosition(kOpeningPosition);
  object.LookAt(kOpeningLookAt);
  auto& camera = object.AddComponent<VirtualCamera>();
  camera.SetFollowOffset(framing.offset);
  camera.SetFitTargets(framing.fit);
  camera.SetFramingFill(framing.fill);
  camera.SetDistanceRange(framing.minDistance, framing.maxDistance);
  camera.SetPositionDamping(framing.positionDamping);
  camera.SetRotationDamping(framing.rotationDamping);
  camera.SetFieldOfView(fieldOfView);
  camera.SetAspect(aspect);
  return camera;
}

// First matching pair wins, so the pairs come before the wildcards. Seconds are game seconds.
void SetBlends(CameraStateDriver& driver) {
  const std::string showmap = Name(State::Showmap);
  const std::string aim = Name(State::Throw);
  const std::string chase = Name(State::ThrowToss);
  const std::string spectate = Name(State::Spectate);
  const std::string slowMotion = Name(State::SlowMotionHit);
  const std::string any = CameraStateDriver::kAnyState;
  // From the fly-over down to the court: a long, soft swoop, so that the player sees where the
  // throwing spot lies on the map they have just flown over.
  driver.SetBlend(showmap, aim, {BlendCurve::EaseInOut, 1.5f});
  driver.SetBlend(showmap, spectate, {BlendCurve::EaseInOut, 1.5f});
  // The chase is asked for once the ball has reached the target area, where it is already slowing
  // down: a short blend catches up with it before it stops.
  driver.SetBlend(aim, chase, {BlendCurve::EaseInOut, 0.6f});
  // The view turns towards the ball about to be hit at once: 0.2 s of game time, which runs at a
  // quarter just after the request, is 0.8 s on screen and leaves most of the 0.75 s of slow
  // motion (3 s on screen) to the settled view.
  driver.SetBlend(any, slowMotion, {BlendCurve::EaseInOut, 0.2f});
  // Back to the chase at normal speed while the hit balls still roll: short, to keep up with them.
  driver.SetBlend(slowMotion, chase, {BlendCurve::EaseInOut, 0.5f});
  // The fly-over starts a match or a new map: there is nothing worth blending from.
  driver.SetBlend(any, showmap, CameraBlend::Cut());
  // Everything else (aim to spectator, chase to spectator, spectator or chase back to the aiming
  // view for the next ball): 1 s, the length of the HUD's own slides, so view and layout change
  // together.
  driver.SetDefaultBlend({BlendCurve::EaseInOut, 1.0f});
}

struct Groups {
  TargetGroup* aim;
  TargetGroup* chase;
  TargetGroup* spectate;
  TargetGroup* slowMotion;
};

Groups BuildGroups(engine::Runtime& runtime, engine::SceneObject& root) {
  return {&AddGroup(runtime, root, "BallGroupThrow"), &AddGroup(runtime, root, "BallGroupThrowToss"),
          &AddGroup(runtime, root, "BallGroupSpectate"), &AddGroup(runtime, root, "BallGroupSlowMotionHit")};
}

// The state machine on the main camera: "Showmap" first, as the state it starts in, with no
// camera until the map is there.
CameraStateDriver& BuildStateMachine(engine::Runtime& runtime, engine::SceneObject& root,
                                     engine::Camera& camera, const Groups& groups,
                                     VirtualCamera*& chaseCamera) {
  auto& driver = camera.Owner().AddComponent<CameraStateDriver>();
  driver.SetCamera(&camera);
  driver.AddState(Name(State::Showmap), nullptr);

  VirtualCamera& aim =
      AddVirtualCamera(runtime, root, "CM " + Name(State::Throw), kThrowFraming, kFieldOfView, kScreenAspect);
  aim.SetFollow(groups.aim);
  aim.SetLookAt(groups.aim);
  driver.AddState(Name(State::Throw), &aim);

  // Follows the thrown ball, set by the controller; looks at it and the little ball together.
  VirtualCamera& chase = AddVirtualCamera(runtime, root, "CM " + Name(State::ThrowToss), kThrowTossFraming,
                                          kFieldOfView, kScreenAspect);
  chase.SetLookAt(groups.chase);
  driver.AddState(Name(State::ThrowToss), &chase);
  chaseCamera = &chase;

  VirtualCamera& spectate = AddVirtualCamera(runtime, root, "CM " + Name(State::Spectate), kSpectateFraming,
                                             kFieldOfView, kScreenAspect);
  spectate.SetFollow(groups.spectate);
  spectate.SetLookAt(groups.spectate);
  driver.AddState(Name(State::Spectate), &spectate);

  VirtualCamera& slowMotion = AddVirtualCamera(runtime, root, "CM " + Name(State::SlowMotionHit),
                                               kSlowMotionHitFraming, kFieldOfView, kScreenAspect);
  slowMotion.SetFollow(groups.slowMotion);
  slowMotion.SetLookAt(groups.slowMotion);
  driver.AddState(Name(State::SlowMotionHit), &slowMotion);

  SetBlends(driver);
  return driver;
}

// The window: its own real camera, drawn after the main one, driven by a one-state machine so
// that it always shows "CM Window" whatever the main camera does.
VirtualCamera& BuildWindow(engine::Runtime& runtime, engine::SceneObject& root, engine::Camera& windowCamera,
                           const Groups& groups) {
  windowCamera.SetViewportRect(kWindowOffScreen);
  windowCamera.SetDepth(kWindowDepth);
  VirtualCamera& view =
      AddVirtualCamera(runtime, root, "CM Window", kWindowFraming, kWindowFieldOfView, kWindowAspect);
  view.SetFollow(groups.spectate);
  view.SetLookAt(groups.spectate);
  auto& driver = windowCamera.Owner().AddComponent<CameraStateDriver>();
  driver.SetCamera(&windowCamera);
  driver.AddState(kWindowState, &view);
  return view;
}

engine::Camera& BuildAimCamera(engine::Runtime& runtime) {
  engine::SceneObject& holder = runtime.CreateObject(MatchCameraBuilder::kAimCameraParentName);
  engine::SceneObject& object = runtime.CreateObject(MatchCameraBuilder::kAimCameraName, &holder);
  object.SetPosition(kAimCameraPosition);
  object.LookAt(kAimCameraPosition - glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
  auto& camera = object.AddComponent<engine::Camera>();
  camera.SetFieldOfView(kAimFieldOfView);
  camera.SetNearClipPlane(kNearClip);
  camera.SetFarClipPlane(kFarClip);
  camera.SetEnabled(false);
  return camera;
}

}  // namespace

MatchCameraBuilder::Built MatchCameraBuilder::Build(engine::Runtime& runtime) {
  engine::SceneObject& mainObject = runtime.CreateObject(kMainCameraName);
  mainObject.SetTag(kMainCameraTag);
  engine::Camera& mainCamera = AddRealCamera(mainObject, kFieldOfView);
  engine::Camera& windowCamera = AddRealCamera(runtime.CreateObject(kWindowCameraName), kWindowFieldOfView);

  engine::SceneObject& root = runtime.CreateObject("Play Cameras");
  const Groups groups = BuildGroups(runtime, root);
  VirtualCamera* chase = nullptr;
  CameraStateDriver& driver = BuildStateMachine(runtime, root, mainCamera, groups, chase);
  VirtualCamera& window = BuildWindow(runtime, root, windowCamera, groups);

  auto& controller = mainObject.AddComponent<CameraPlayStateController>();
  controller.animator = &driver;
  controller.cameraWindow = &window;
  controller.cameraThrowToss = chase;
  controller.ballGroupThrow = groups.aim;
  controller.ballGroupThrowToss = groups.chase;
  controller.ballGroupSpectate = groups.spectate;
  controller.ballGroupSlowMotionHit = groups.slowMotion;
  engine::Camera& aimCamera = BuildAimCamera(runtime);
  return {&mainCamera, &windowCamera, &controller, &aimCamera};
}

}  // namespace bocce
