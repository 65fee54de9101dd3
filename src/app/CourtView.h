#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"

namespace engine {
class Camera;
class DirectionalLight;
class LineRenderer;
class Runtime;
class SceneObject;
}  // namespace engine

namespace bocce {

// A still view for looking at the renderer (`bocce --view court`), also drawn by the render
// tests and the render benchmark: a court on grass inside wooden boards, four balls of each of
// two ball sets around the little ball, a sky, a shadow-casting sun and an aim-like line.
class CourtView {
 public:
  // Metres. The court runs along +z from the throwing end; the camera stands behind that end.
  static constexpr float kCourtWidth = 4.0f;
  static constexpr float kCourtLength = 16.0f;
  static constexpr float kBallRadius = 0.055f;
  static constexpr float kLittleBallRadius = 0.02f;

  struct Built {
    engine::SceneObject* root = nullptr;
    engine::Camera* camera = nullptr;
    engine::DirectionalLight* sun = nullptr;
    engine::SceneObject* court = nullptr;
    std::vector<engine::SceneObject*> balls;  // four of the first set, then four of the second
    engine::SceneObject* littleBall = nullptr;
    engine::LineRenderer* aimLine = nullptr;
    // An empty object where a screen's UI panel goes (the UI toolkit's canvas is built under it).
    engine::SceneObject* uiPanel = nullptr;
    engine::MaterialHandle courtMaterial;
    engine::MaterialHandle skyMaterial;
    engine::Color firstSetColor;
    engine::Color secondSetColor;
  };

  // Builds the view in the runtime and sets its ambient light and sky.
  static Built Build(engine::Runtime& runtime);
};

}  // namespace bocce
