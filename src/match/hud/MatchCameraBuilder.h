#pragma once

namespace engine {
class Camera;
class Runtime;
}  // namespace engine

namespace bocce {

class CameraPlayStateController;

// Builds the cameras of the match scene:
//   "Main Camera"   full screen, tagged "MainCamera"; carries the camera state machine and the
//                   CameraPlayStateController that switches it;
//   "Window Camera" a second real camera drawn over the main one in a viewport rectangle (the
//                   HUD slides it in and out; it starts outside the screen), showing "CM Window",
//                   a view from above of the spectator group;
//   "CM Throw", "CM ThrowToss", "CM Spectate", "CM SlowMotionHit": one virtual camera per state,
//                   each framing its target group.
//   "Camera/AimCamera" a camera that draws nothing (disabled): the aiming maps finger positions
//                   to the court through it, at a fixed depth in front of it.
// The map's fly-over camera ("CM Showmap") is spawned with the map, after this; the controller
// puts it into the "Showmap" state when it appears.
//
// Court coordinates: metres, y up; the thrower stands at +z and throws towards -z.
class MatchCameraBuilder {
 public:
  struct Built {
    engine::Camera* mainCamera;
    engine::Camera* windowCamera;
    CameraPlayStateController* controller;
    engine::Camera* aimCamera;
  };

  static constexpr const char* kMainCameraName = "Main Camera";
  static constexpr const char* kMainCameraTag = "MainCamera";
  static constexpr const char* kWindowCameraName = "Window Camera";
  static constexpr const char* kAimCameraParentName = "Camera";
  static constexpr const char* kAimCameraName = "AimCamera";
  // Vertical, in degrees, of every state of the main camera and of the map's fly-over. A sphere
  // off the view axis by an angle a is drawn 1 / cos(a) times longer than wide; at 45 degrees the
  // corners of a 16:9 picture are 40.2 degrees off, so a ball there stretches by 1.31 (at the
  // 60 degrees before, 49.6 degrees off and 1.54: visibly an egg). Narrower still would round them
  // more, but the view behind the thrower would lose the far end of the court off its top.
  static constexpr float kFieldOfView = 45.0f;

  static Built Build(engine::Runtime& runtime);
};

}  // namespace bocce
