/*
 * Builds a frame of eight pieces, four textured corners and four straight edges, and keeps it laid
 * over a camera's viewport. Build creates the pieces as children of an empty rectangle and anchors
 * them to its corners and sides, so they follow whenever that rectangle changes. LateUpdate then
 * only converts the camera's pixel rectangle to canvas units and writes it to the rectangle. The
 * corner textures are drawn once and shared by every frame built.
 */
#include "match/hud/CameraWindowFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"

namespace bocce {
namespace {

using Box = engine::UiBuilder::Box;

constexpr engine::Color kFrameColor{0.95f, 0.95f, 0.92f, 0.95f};
// 14 units into the picture plus 4 outside it make 18, so a corner piece ends exactly where the
// straight edges begin.
constexpr float kPiece = CameraWindowFrame::kCornerRadius + CameraWindowFrame::kWidth;

// One corner's texture: opaque outside the picture's rounded corner (the frame and the
// picture's square corner behind it), up to a radius that reaches the picture's own corner;
// clear beyond, so the frame's outer corner is rounded too. `corner` 0..3 is lower-left,
// lower-right, upper-left, upper-right; texture rows go upward.
engine::TextureHandle CornerTexture(int corner) {
  static const std::array<engine::TextureHandle, 4> textures = [] {
    std::array<engine::TextureHandle, 4> made;
    constexpr int kSize = 36;
    const float pixelsPerUnit = kSize / kPiece;
    const float inner = CameraWindowFrame::kCornerRadius * pixelsPerUnit;
    // At 2 pixels per unit, inner is 28 and the picture's square corner lies 28 * 1.414 = 39.6
    // pixels from the centre. The extra 1.5 keeps that corner fully covered, as the fade to clear
    // starts only at about 40.1.
    const float outer = inner * std::sqrt(2.0f) + 1.5f;
    for (int c = 0; c < 4; ++c) {
      auto texture = std::make_shared<engine::Texture>(kSize, kSize, "HudWindowCorner" + std::to_string(c));
      // The circle's centre lies toward the picture: the texture's inner corner.
      const float cx = (c % 2 == 0) ? kSize : 0.0f;
      const float cy = (c < 2) ? kSize : 0.0f;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
          // Two ramps, each one pixel wide, smooth both arcs: d = 28.5 gives 0.5, d = 35 gives 1
          // and d = 42 gives 0.
          const float alpha = std::clamp(d - inner, 0.0f, 1.0f) * std::clamp(outer - d, 0.0f, 1.0f);
          texture->SetPixel(x, y, engine::Color{1.0f, 1.0f, 1.0f, alpha});
        }
      }
      // Without clamping, filtering at the border could blend in pixels from the opposite side.
      texture->SetWrap(engine::Texture::WrapMode::Clamp);
      made[static_cast<std::size_t>(c)] = texture;
    }
    return made;
  }();
  return textures[static_cast<std::size_t>(corner)];
}

engine::Image& Piece(engine::SceneObject& frame, const std::string& name, const Box& box) {
  engine::Image& image = engine::UiBuilder::CreatePanel(frame, name, box, kFrameColor);
  image.SetRaycastTarget(false);
  return image;
}

}  // namespace

CameraWindowFrame* CameraWindowFrame::Build(engine::SceneObject& parent, engine::Camera* camera) {
  if (!camera)
    return nullptr;
  // Zero size at the lower-left corner is only a start; LateUpdate sets the real position and
  // size.
  engine::RectTransform& rect =
      engine::UiBuilder::CreateRect(parent, "WindowFrame", Box::At({0.0f, 0.0f}, {}, {}));
  engine::SceneObject& frame = rect.Owner();
  const float w = kWidth;
  // The corners reach kWidth outside the picture and kCornerRadius into it.
  const glm::vec2 corners[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  for (int c = 0; c < 4; ++c) {
    const glm::vec2 at = corners[c];
    const glm::vec2 out{at.x == 0.0f ? -w : w, at.y == 0.0f ? -w : w};
    Piece(frame, "Corner" + std::to_string(c), Box::At(at, out, glm::vec2(kPiece)))
        .SetTexture(CornerTexture(c));
  }
  // The edges between the corners, just outside the picture.
  const float inset = kCornerRadius;
  // The negative size shortens the stretched edge by a corner radius at each end: under a picture
  // 300 units wide it is 272 long, from 14 to 286.
  Piece(frame, "EdgeBottom", Box{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {}, {-2.0f * inset, w}});
  Piece(frame, "EdgeTop", Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {}, {-2.0f * inset, w}});
  Piece(frame, "EdgeLeft", Box{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.5f}, {}, {w, -2.0f * inset}});
  Piece(frame, "EdgeRight", Box{{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {}, {w, -2.0f * inset}});
  auto& follower = frame.AddComponent<CameraWindowFrame>();
  follower.windowCamera = camera;
  follower.ShowPieces(false);
  return &follower;
}

void CameraWindowFrame::LateUpdate() {
  engine::Camera* camera = windowCamera.Get();
  auto* rect = Owner().GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
  // A missing rect leaves canvas null, so this return also guards the uses of rect below.
  if (!camera || !canvas || !camera->Owner().ActiveInHierarchy() || !camera->Enabled()) {
    ShowPieces(false);
    return;
  }
  const glm::vec2 screen = canvas->ScreenSize();
  const engine::Rect pixels = camera->PixelRect(static_cast<int>(screen.x), static_cast<int>(screen.y));
  // Merely touching the screen's border does not count: on a screen 1920 pixels wide, a window at
  // x = 1920 is hidden and one at 1919 is shown.
  const bool onScreen = pixels.x < screen.x && pixels.y < screen.y && pixels.x + pixels.width > 0.0f &&
                        pixels.y + pixels.height > 0.0f && pixels.width > 0.0f && pixels.height > 0.0f;
  ShowPieces(onScreen);
  const float scale = canvas->ComputedScaleFactor();
  // With a scale factor of 2, a window 600 pixels wide at x = 1200 becomes 300 units wide at 600.
  rect->SetAnchoredPosition({pixels.x / scale, pixels.y / scale});
  rect->SetSizeDelta({pixels.width / scale, pixels.height / scale});
}

// Switches the children only; the frame's own object stays active, because LateUpdate has to keep
// running to bring them back.
void CameraWindowFrame::ShowPieces(bool shown) {
  for (std::size_t i = 0; i < Owner().ChildCount(); ++i) {
    if (engine::SceneObject* piece = Owner().Child(i); piece && piece->ActiveSelf() != shown)
      piece->SetActive(shown);
  }
}

}  // namespace bocce
