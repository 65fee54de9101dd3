#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace engine {
class SceneObject;
}

namespace bocce {

// A rounded frame around the camera window: each frame, after the HUD's slides have moved the
// window, its rectangle is laid over the camera's viewport, in the canvas units of the canvas it
// is on. Its children (the frame's corners and edges, made by Build) are shown only while the
// camera is on and its window lies at least partly on the screen.
//
// The UI is drawn after every camera, so the frame lies over the picture's edge: its corners
// cover the picture's square corners with the frame's colour, and the picture looks rounded.
class CameraWindowFrame : public engine::Component {
 public:
  // Canvas units: the radius of the picture's rounded corners, and the width of the frame
  // outside the picture.
  static constexpr float kCornerRadius = 14.0f;
  static constexpr float kWidth = 4.0f;

  engine::Ref<engine::Camera> windowCamera;

  // The frame as a child "WindowFrame" of `parent` (a rectangle filling the canvas), following
  // `camera`; null camera, no frame.
  static CameraWindowFrame* Build(engine::SceneObject& parent, engine::Camera* camera);

  void LateUpdate() override;

 private:
  void ShowPieces(bool shown);
};

}  // namespace bocce
