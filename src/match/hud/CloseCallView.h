#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {
class Camera;
class LineRenderer;
class Runtime;
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

// The measuring view of a close call (see CloseCall): a camera straight above the little ball,
// a line from the little ball to the nearest ball of each side, and beside each ball its distance
// in millimetres, under the caption "Close call". It shows from Show until Hide (the score that
// follows hides it) or until the scene reloads for the next round.
//
// The distances are the host's, given to Show; the lines and labels go to the balls that are
// nearest on this device (the same ones, as the positions are the host's too).
class CloseCallView : public engine::Component {
 public:
  static constexpr const char* kPanelName = "PanelCloseCall";
  static constexpr const char* kCameraName = "CloseCallCamera";
  static constexpr const char* kLabelServer = "TextCloseCallServer";
  static constexpr const char* kLabelClient = "TextCloseCallClient";
  // Above the play cameras (the UI is drawn over every camera anyway).
  static constexpr float kCameraDepth = 40.0f;
  static constexpr float kCameraFieldOfView = 40.0f;
  // The camera is at least this high, and high enough that the farther ball lies within this
  // share of the half-height of the picture.
  static constexpr float kMinCameraHeight = 0.8f;
  static constexpr float kFarBallShare = 0.6f;
  static constexpr float kLineWidth = 0.012f;

  // Builds the view, hidden, into the match scene: its camera and lines at the root, its panel
  // under the HUD's canvas.
  static CloseCallView& Build(engine::Runtime& runtime, engine::SceneObject& canvasObject);
  static CloseCallView* Instance();

  void Show(float serverDistance, float clientDistance);
  void Hide();
  bool IsShown() const { return shown_; }
  // The label texts, such as "104 mm".
  static std::string Label(float metres);

  void Awake() override;
  void LateUpdate() override;

  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::LineRenderer> lineServer;
  engine::Ref<engine::LineRenderer> lineClient;
  engine::Ref<engine::Text> textServer;
  engine::Ref<engine::Text> textClient;

 private:
  void Place();

  bool shown_ = false;
};

}  // namespace bocce
