#include "match/hud/ItemBallLookAndFeelSimple.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "economy/BallCharacteristics.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Extensions.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "match/Ball.h"
#include "services/AudioManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

// The preview studio: far below the court, one spot per preview taken, 2 m apart, so that no
// preview camera (whose far plane is 0.25 m away) sees another ball or the court.
constexpr float kStudioY = -1000.0f;
constexpr float kStudioSpacing = 2.0f;
constexpr int kStudioSpots = 100;
// The camera is 0.15 m from the ball's centre; a 46-degree view then shows the 0.1 m ball
// filling about 85 % of the picture.
constexpr float kCameraDistance = 0.15f;
constexpr float kCameraFieldOfView = 46.0f;
constexpr float kCameraNear = 0.05f;
constexpr float kCameraFar = 0.25f;
// Seen from 30 degrees above the horizon.
constexpr float kCameraElevationDegrees = 30.0f;
// A render target larger than this per side is not worth its memory for an 80-unit icon.
constexpr int kMaxPreviewPixels = 1024;

int NextStudioSpot() {
  static int next = 0;
  const int spot = next;
  next = (next + 1) % kStudioSpots;
  return spot;
}

// Toward the side the scene's main light comes from, so the ball is seen lit; straight from -z
// when there is no light or it shines straight down.
glm::vec3 ViewDirection(const engine::Runtime& world) {
  const engine::DirectionalLight* best = nullptr;
  for (const engine::DirectionalLight* light : world.FindObjectsOfType<engine::DirectionalLight>()) {
    if (light->Enabled() && (!best || light->Intensity() > best->Intensity()))
      best = light;
  }
  glm::vec3 level{0.0f, 0.0f, -1.0f};
  if (best) {
    const glm::vec3 toLight = -best->Owner().Forward();
    const glm::vec3 horizontal{toLight.x, 0.0f, toLight.z};
    if (glm::length(horizontal) > 0.01f)
      level = glm::normalize(horizontal);
  }
  const float elevation = kCameraElevationDegrees * 3.14159265f / 180.0f;
  return level * std::cos(elevation) + glm::vec3(0.0f, std::sin(elevation), 0.0f);
}

// The raw image's rectangle in screen pixels at the canvas's scale, ignoring the local scales of
// opening animations (a panel that is still growing would give a tiny picture).
glm::ivec2 PreviewPixelSize(const engine::RawImage& image) {
  const engine::RectTransform* rect = image.GetRectTransform();
  const glm::vec2 units = rect ? rect->Size() : glm::vec2(80.0f);
  const engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
  const float scale = canvas ? canvas->ComputedScaleFactor() : 1.0f;
  auto pixels = [scale](float size) {
    return std::clamp(static_cast<int>(std::lround(size * scale)), 1, kMaxPreviewPixels);
  };
  return {pixels(units.x), pixels(units.y)};
}

void ShowCount(const engine::Ref<engine::Text>& text, int count) {
  if (text)
    text->SetText("x" + std::to_string(count));
}

}  // namespace

const BallCharacteristics* ItemBallLookAndFeelSimple::LocalSidesSet() {
  return LocalPlayerRole::IsHost() ? BallCharacteristics::Server() : BallCharacteristics::Client();
}

void ItemBallLookAndFeelSimple::ResetForTesting() {
  deselect.DisconnectAll();
}

void ItemBallLookAndFeelSimple::Awake() {
  background_ = Owner().GetComponent<engine::Image>();
}

void ItemBallLookAndFeelSimple::OnEnable() {
  deselectConnection_ = engine::ScopedConnection<>(deselect, [this] { Deselect(); });
  if (!started_)
    return;
  // The local set may have changed while the row was hidden (a drop-down that closes before
  // the tapped row has handled its tap, a set chosen elsewhere): show the current one.
  if (background_)
    background_->SetColor(IsLocalSidesSet() ? kSelectedColor : kDeselectedColor);
  if (characteristics_ && !previewTaken_)
    StartRoutine("CaptureBall", CaptureBall());
}

void ItemBallLookAndFeelSimple::Start() {
  started_ = true;
  if (!characteristics_) {
    engine::Log::Warning("'" + Owner().Name() + "' has no ball set to show.");
    return;
  }
  ShowCharacteristics();
  StartRoutine("CaptureBall", CaptureBall());
  if (auto* button = Owner().GetComponent<engine::Button>()) {
    // A weak handle: the button may outlive this component, never the other way round.
    button->OnClick().Connect(this, &ItemBallLookAndFeelSimple::OnClick);
  }
  if (IsLocalSidesSet())
    Select();
}

void ItemBallLookAndFeelSimple::OnDisable() {
  deselectConnection_.Reset();
  StopRoutine("CaptureBall");
  // The capture stops with the row; its objects no longer hang below the row, so they are
  // hidden by hand until it runs again.
  if (!previewTaken_)
    SetPreviewObjectsActive(false);
}

void ItemBallLookAndFeelSimple::OnDestroy() {
  DestroyPreviewObjects();
}

void ItemBallLookAndFeelSimple::ShowCharacteristics() {
  const BallCharacteristics& set = *characteristics_;
  if (text)
    text->SetText(set.Text());
  if (sliderTossAim)
    sliderTossAim->SetValue(set.AimProcentual());
  if (sliderLobAim)
    sliderLobAim->SetValue(set.LobAimProcentual());
  ShowCount(textTossAimFocusCount, set.FocusTossAimCount());
  ShowCount(textTossAimSteadAimCount, set.SteadyTossAimCount());
  ShowCount(textLobAimFocusCount, set.FocusLobAimCount());
  ShowCount(textLobAimSteadyAimCount, set.SteadyLobAimCount());
  ShowCount(textBackSpinCount, set.BackSpinCount());
}

void ItemBallLookAndFeelSimple::OnClick() {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
  Select();
  if (!characteristics_)
    return;
  if (LocalPlayerRole::IsHost()) {
    BallCharacteristics::SetServer(characteristics_->Id());
  } else {
    BallCharacteristics::SetClient(characteristics_->Id());
  }
}

void ItemBallLookAndFeelSimple::Select() {
  deselect.Emit();
  if (background_)
    background_->SetColor(kSelectedColor);
}

void ItemBallLookAndFeelSimple::Deselect() {
  if (started_ && background_)
    background_->SetColor(kDeselectedColor);
}

bool ItemBallLookAndFeelSimple::IsSelected() const {
  return background_ && background_->GetColor() == kSelectedColor;
}

bool ItemBallLookAndFeelSimple::IsLocalSidesSet() const {
  const BallCharacteristics* current = LocalSidesSet();
  return characteristics_ && current && current->Id() == characteristics_->Id();
}

engine::Routine ItemBallLookAndFeelSimple::CaptureBall() {
  if (!PreparePreview())
    co_return;
  // The renderer reads the target back in the Render phase of the frame in which the camera
  // drew, after that frame's routines and LateUpdate; the next frame's routines then find the
  // pixels. A capture begun after this frame's render (at the end of the frame, or between
  // frames) is first drawn in the next frame, and so waits one frame more.
  const bool renderStillAhead = World().InFrame() && !World().Routines().InEndOfFramePass();
  co_await engine::NextFrame();
  if (!renderStillAhead)
    co_await engine::NextFrame();
  ShowCapturedPreview();
}

bool ItemBallLookAndFeelSimple::FindPreviewObjects() {
  auto find = [this](const char* name) { return engine::Extensions::FindObject(&Owner(), name); };
  if (!preview_) {
    engine::SceneObject* object = find(kPreviewName);
    preview_ = object ? object->GetComponent<engine::RawImage>() : nullptr;
  }
  // Once the capture has begun they no longer hang below the row; the handles keep them.
  if (!ballModel_)
    ballModel_ = find(kBallModelName);
  if (!camera_) {
    engine::SceneObject* object = find(kCameraName);
    camera_ = object ? object->GetComponent<engine::Camera>() : nullptr;
  }
  return preview_ && ballModel_ && camera_;
}

bool ItemBallLookAndFeelSimple::PreparePreview() {
  if (!characteristics_)
    return false;
  if (!FindPreviewObjects()) {
    engine::Log::Warning("'" + Owner().Name() +
                         "' lacks its preview image, ball model or camera; no preview.");
    return false;
  }
  auto* renderer = ballModel_->GetComponentInChildren<engine::MeshRenderer>(true);
  if (!renderer) {
    engine::Log::Warning("'" + Owner().Name() + "': the ball model has no MeshRenderer; no preview.");
    return false;
  }
  Ball::AdjustRenderer(*renderer->GetMaterial(), *characteristics_, false);
  const glm::ivec2 size = PreviewPixelSize(*preview_);
  target_ =
      std::make_shared<engine::RenderTexture>(size.x, size.y, "BallPreview " + characteristics_->Text());
  PlaceInPreviewStudio(*ballModel_, camera_->Owner());
  camera_->SetTargetTexture(target_);
  camera_->SetEnabled(true);
  target_->RequestReadBack();
  SetPreviewObjectsActive(true);
  return true;
}

void ItemBallLookAndFeelSimple::PlaceInPreviewStudio(engine::SceneObject& ballModel,
                                                     engine::SceneObject& cameraObject) {
  // Out of the UI: an opening animation scales the rows, which would scale and move the 3D
  // objects with them.
  ballModel.SetParent(nullptr, false);
  cameraObject.SetParent(nullptr, false);
  const glm::vec3 ballPosition{0.0f, kStudioY + kStudioSpacing * static_cast<float>(NextStudioSpot()), 0.0f};
  ballModel.SetLocalPosition(ballPosition);
  cameraObject.SetLocalPosition(ballPosition + ViewDirection(World()) * kCameraDistance);
  cameraObject.LookAt(ballPosition);
  engine::Camera& camera = *camera_;
  camera.SetFieldOfView(kCameraFieldOfView);
  camera.SetNearClipPlane(kCameraNear);
  camera.SetFarClipPlane(kCameraFar);
}

void ItemBallLookAndFeelSimple::ShowCapturedPreview() {
  if (camera_)
    camera_->SetTargetTexture(nullptr);
  if (preview_ && target_)
    preview_->SetTexture(CopyPixels(*target_->ColorTexture()));
  target_.reset();
  DestroyPreviewObjects();
  previewTaken_ = true;
}

std::shared_ptr<engine::Texture> ItemBallLookAndFeelSimple::CopyPixels(const engine::Texture& source) {
  auto copy = std::make_shared<engine::Texture>(source.Width(), source.Height(), source.Name());
  const std::size_t bytes =
      static_cast<std::size_t>(source.Width()) * static_cast<std::size_t>(source.Height()) * 4;
  if (bytes > 0)
    std::memcpy(copy->Pixels(), source.Pixels(), bytes);
  copy->SetWrap(engine::Texture::WrapMode::Clamp);
  // Bilinear: a picture shown at about its own size needs no mipmaps.
  copy->SetFilter(engine::Texture::FilterMode::Bilinear);
  copy->MarkChanged();
  return copy;
}

void ItemBallLookAndFeelSimple::SetPreviewObjectsActive(bool active) {
  if (ballModel_)
    ballModel_->SetActive(active);
  if (camera_)
    camera_->Owner().SetActive(active);
}

void ItemBallLookAndFeelSimple::DestroyPreviewObjects() {
  if (camera_)
    World().Destroy(camera_->Owner());
  if (ballModel_)
    World().Destroy(*ballModel_);
  camera_.Reset();
  ballModel_.Reset();
}

}  // namespace bocce
