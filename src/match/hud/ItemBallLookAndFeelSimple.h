#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"

namespace engine {
class Button;
class Camera;
class Image;
class RawImage;
class RenderTexture;
class SceneObject;
class Slider;
class Text;
class Texture;
}  // namespace engine

namespace bocce {

class BallCharacteristics;

// One row of the match's ball-set picker: a rendered preview of a ball of its set, the set's
// name, its toss and lob summary bars and its five perk uses. Tapping it makes the set the local
// side's set for the match.
//
// The row's object carries its background Image and a Button; its children include the RawImage
// "Preview", which receives the picture, and the hidden 3D objects the picture is taken with:
// "BallModel" (a MeshRenderer) and "PreviewCamera". The list sets the row's set and the widget
// fields before the row starts.
//
// The preview is taken once: when the row starts, the ball model and the camera leave the row
// for a spot of their own far below the court (y about -1000, 2 m apart per preview), since the
// renderer has no culling masks; the camera sits 0.15 m from the ball with a near-to-far range
// of 0.2 m, so nothing else can be in its picture. After the read-back both objects are
// destroyed. A row disabled before its preview was taken hides them and tries again when it is
// enabled.
class ItemBallLookAndFeelSimple : public engine::Component {
 public:
  static constexpr const char* kPreviewName = "Preview";
  static constexpr const char* kBallModelName = "BallModel";
  static constexpr const char* kCameraName = "PreviewCamera";
  static constexpr engine::Color kSelectedColor{0.5f, 0.5f, 0.5f, 1.0f};
  static constexpr engine::Color kDeselectedColor = engine::Color::White();

  // Raised by Select(): every enabled row turns white before the chosen one turns grey.
  static inline engine::Signal<> deselect;

  engine::Ref<engine::Text> text;
  engine::Ref<engine::Slider> sliderTossAim;
  engine::Ref<engine::Slider> sliderLobAim;
  engine::Ref<engine::Text> textTossAimFocusCount;
  engine::Ref<engine::Text> textTossAimSteadAimCount;
  engine::Ref<engine::Text> textLobAimFocusCount;
  engine::Ref<engine::Text> textLobAimSteadyAimCount;
  engine::Ref<engine::Text> textBackSpinCount;

  // The set the row shows; entries of the catalogue live until the process ends.
  const BallCharacteristics* Characteristics() const { return characteristics_; }
  void SetCharacteristics(const BallCharacteristics* characteristics) { characteristics_ = characteristics; }

  // Every enabled row turns white, then this one grey.
  void Select();
  void Deselect();
  bool IsSelected() const;
  // The row's own image, tinted by Select and Deselect; null before the row wakes.
  engine::Image* Background() const { return background_.Get(); }
  // The preview has been shown in the raw image and its 3D objects are gone.
  bool PreviewTaken() const { return previewTaken_; }

  // Takes the preview: the first step paints the ball model with the set, points the camera at
  // it into a render target and asks for a read-back; once a frame has been drawn, the second
  // step copies the picture into a texture of its own for the raw image and destroys the camera
  // and the ball model.
  [[nodiscard]] engine::Routine CaptureBall();

  // The local side's current set: Server on the host, Client elsewhere; null before a match.
  static const BallCharacteristics* LocalSidesSet();

  // Drops the subscribers of the notification; for tests, which start a fresh runtime per case.
  static void ResetForTesting();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ShowCharacteristics();
  void OnClick();
  bool IsLocalSidesSet() const;
  // First step of the capture; false when the row lacks a part of the preview.
  bool PreparePreview();
  bool FindPreviewObjects();
  void PlaceInPreviewStudio(engine::SceneObject& ballModel, engine::SceneObject& cameraObject);
  void ShowCapturedPreview();
  void DestroyPreviewObjects();
  void SetPreviewObjectsActive(bool active);
  static std::shared_ptr<engine::Texture> CopyPixels(const engine::Texture& source);

  const BallCharacteristics* characteristics_ = nullptr;
  engine::Ref<engine::Image> background_;
  engine::Ref<engine::RawImage> preview_;
  engine::Ref<engine::SceneObject> ballModel_;
  engine::Ref<engine::Camera> camera_;
  std::shared_ptr<engine::RenderTexture> target_;
  engine::ScopedConnection<> deselectConnection_;
  engine::ScopedConnection<> clickConnection_;
  bool started_ = false;
  bool previewTaken_ = false;
};

}  // namespace bocce
